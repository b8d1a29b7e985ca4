// What the commands of prism-wine-helper.exe share: message pumping, looking at windows, the
// "ok"/"not ok" lines of a run of cases, and the stand-in for the display applet's preview
// window with the saver process it starts.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace WineHelper {

const wchar_t SaverClass[] = L"PrismChorusWindow";  // Win32Window.cpp's window class
const int HostWidth = 152;                           // the display applet's preview size
const int HostHeight = 112;

// ---- small tools (Tools.cpp) -------------------------------------------------------------

// Handles sent and posted messages for `ms` milliseconds, or until `done` says so. A preview
// child in another process sends its parent messages while it is created, so the host must
// never stop pumping.
bool PumpUntil(DWORD ms, const std::function<bool()>& done = nullptr);
std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildrenOf(HWND parent);
void PrintUtf8(const std::wstring& text);
int CountProcesses(const wchar_t* exeName);
RECT RectInParent(HWND child, HWND parent);
std::string Describe(const RECT& rect);
std::string Ended(bool ended, DWORD exitCode, DWORD tookMs);

// One "ok - NAME" or "not ok - NAME: DETAIL" line per case, flushed at once, and after the
// last case "done - N cases": without it the script knows the run stopped short (a crash, an
// early return), whatever the lines before it said.
class Cases {
public:
    int Failures = 0;
    int Reported = 0;
    void Check(bool passed, const char* name, const std::string& detail = std::string()) {
        std::printf("%s - %s%s%s\n", passed ? "ok" : "not ok", name, detail.empty() ? "" : ": ",
                    detail.c_str());
        std::fflush(stdout);
        ++Reported;
        if (!passed) ++Failures;
    }
    // The run's exit code: the number of failed cases.
    int Done() {
        std::printf("done - %d cases\n", Reported);
        std::fflush(stdout);
        return Failures;
    }
};

// ---- the preview host (PreviewHost.cpp) ----------------------------------------------------

// A saver process started by the host; killed if a failed case leaves it running.
struct Saver {
    PROCESS_INFORMATION Info = {};
    bool Started = false;

    // "/p" and the host's handle in decimal as a signed 32-bit value, as the applet writes it.
    bool Start(const std::wstring& scr, HWND host);
    // Waits for the end of the process while pumping; false on timeout.
    bool WaitForExit(DWORD ms, DWORD& exitCode, DWORD& tookMs);
    bool Running() const;
    ~Saver();
};

// A borderless pop-up of the preview's size, so that its outer size, which the preview takes,
// is its client size. A vanishing host destroys its window as soon as the preview's child has
// been made in it (the child's WM_PARENTNOTIFY, sent from inside its CreateWindowEx).
HWND CreateHost(int x, int y, bool vanishing = false);
HWND WaitForChild(HWND host, DWORD ms);

// ---- the commands, one file each -----------------------------------------------------------

int RunPreviewCases(const std::wstring& scr);     // PreviewCases.cpp
int RunPreviewDpiCases(const std::wstring& scr);  // PreviewDpiCases.cpp
int RunPreviewFocusCases(const std::wstring& scr);  // PreviewFocus.cpp
int RecordArguments(const wchar_t* file, int count, wchar_t** arguments);  // ShellStandIn.cpp
int SetRawValue(const wchar_t* key, const wchar_t* name, const wchar_t* type, const wchar_t* hex);  // RegistryTools.cpp
int DenyWrite(const wchar_t* key);
int RunOnePreview(const std::wstring& scr, DWORD ms);  // PreviewHost.cpp
int SettingsWindow();                             // DialogQueries.cpp
int Popups();
int CloseBox();
int SaverWindow();                                // SystemQueries.cpp
int Cursor();
int CursorHandle();
int MessageBoxTexts(const wchar_t* caption);
int Dismiss(const wchar_t* caption);
int Glyphs(const std::wstring& text);
int ScreenDpi();

}  // namespace WineHelper
