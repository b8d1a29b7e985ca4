// prism-wine-helper.exe: the Windows side of the end-to-end tests under Wine. It asks Windows
// what only Windows knows (child windows, topmost, cursor display count, message-box texts)
// and plays the screen-saver host of the preview mode. A console program: its lines go to
// the test script's standard output.
//
//   prism-wine-helper saver-window            left top width height topmost, of the visible
//                                             saver window; exit 1 when there is none
//   prism-wine-helper cursor-to X Y           puts the cursor there (Wine learns it too)
//   prism-wine-helper cursor                  "showing" or "hidden" (the foreground's cursor)
//   prism-wine-helper message-box CAPTION     the texts of that message box; exit 1 if none
//   prism-wine-helper dismiss CAPTION         presses OK on that message box
//   prism-wine-helper preview SCR             the preview cases below, "ok"/"not ok" lines;
//                                             exit code: the number of failed cases
//   prism-wine-helper preview-dpi SCR         the preview's DPI awareness against its host's,
//                                             the same way; 77 where there is none to match
//   prism-wine-helper settings-window         the settings dialog: its rectangles, its child
//                                             controls, focus and foreground; exit 1 if none
//   prism-wine-helper popups                  the dialog process's other visible top-level
//                                             windows (the hint) and their extended styles
//   prism-wine-helper close-box               the screen point in the middle of the dialog's
//                                             close box
//   prism-wine-helper cursor-handle           the handle of the cursor shown now, in hex
//   prism-wine-helper screen-dpi              "system N monitor M": the pixels per inch a DPI
//                                             aware program sees (the system's, and the
//                                             primary monitor's; 0 where it cannot ask)
//   prism-wine-helper glyphs TEXT             "missing N face NAME": the face the system gives
//                                             the dialog's font and how many characters of
//                                             TEXT it has no glyph for
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

const wchar_t SaverClass[] = L"PrismChorusWindow";  // Win32Window.cpp's window class
const int HostWidth = 152;                           // the display applet's preview size
const int HostHeight = 112;

// ---- small tools -----------------------------------------------------------------------

// Handles sent and posted messages for `ms` milliseconds, or until `done` says so. A preview
// child in another process sends its parent messages while it is created, so the host must
// never stop pumping.
bool PumpUntil(DWORD ms, const std::function<bool()>& done = nullptr) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done && done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now < 20 ? end - now : 20),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows([](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

void PrintUtf8(const std::wstring& text) {
    char buffer[2048];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    std::fputs(bytes > 0 ? buffer : "", stdout);
}

HWND FindMessageBox(const wchar_t* caption) {
    for (HWND window : TopLevelWindows())
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == caption)
            return window;
    return nullptr;
}

int CountProcesses(const wchar_t* exeName) {
    int count = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, exeName) == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

// ---- the preview host ------------------------------------------------------------------

// A saver process started by the host; killed if a failed case leaves it running.
struct Saver {
    PROCESS_INFORMATION Info = {};
    bool Started = false;

    bool Start(const std::wstring& scr, HWND host) {
        // The handle in decimal as a signed 32-bit value, as the display applet writes it.
        std::wstring line = L"\"" + scr + L"\" /p " +
                            std::to_wstring(static_cast<int>(reinterpret_cast<INT_PTR>(host)));
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        Started = CreateProcessW(scr.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &Info) != FALSE;
        return Started;
    }
    // Waits for the end of the process while pumping; false on timeout.
    bool WaitForExit(DWORD ms, DWORD& exitCode, DWORD& tookMs) {
        const ULONGLONG start = GetTickCount64();
        const bool ended = PumpUntil(ms, [this] {
            return WaitForSingleObject(Info.hProcess, 0) == WAIT_OBJECT_0;
        });
        tookMs = static_cast<DWORD>(GetTickCount64() - start);
        if (!ended) return false;
        GetExitCodeProcess(Info.hProcess, &exitCode);
        return true;
    }
    bool Running() const { return Started && WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT; }
    ~Saver() {
        if (!Started) return;
        if (Running()) TerminateProcess(Info.hProcess, 99);
        CloseHandle(Info.hProcess);
        CloseHandle(Info.hThread);
    }
};

// A host that destroys its window as soon as the preview's child has been made in it (the
// child's WM_PARENTNOTIFY, sent from inside its CreateWindowEx): the child's creation fails.
LRESULT CALLBACK VanishingHostProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

HWND CreateHost(int x, int y, bool vanishing = false) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW hostClass = {};
        hostClass.lpfnWndProc = DefWindowProcW;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        hostClass.lpszClassName = L"PrismPreviewHost";
        registered = RegisterClassW(&hostClass) != 0;
        hostClass.lpfnWndProc = VanishingHostProc;
        hostClass.lpszClassName = L"PrismVanishingHost";
        registered = registered && RegisterClassW(&hostClass) != 0;
    }
    // Borderless, so that its outer size, which the preview takes, is its client size.
    return CreateWindowExW(0, vanishing ? L"PrismVanishingHost" : L"PrismPreviewHost", L"Preview host",
                           WS_POPUP | WS_VISIBLE, x, y, HostWidth, HostHeight, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

HWND WaitForChild(HWND host, DWORD ms) {
    HWND child = nullptr;
    PumpUntil(ms, [&] { return (child = GetWindow(host, GW_CHILD)) != nullptr; });
    return child;
}

RECT RectInParent(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class Cases {
public:
    int Failures = 0;
    void Check(bool passed, const char* name, const std::string& detail = std::string()) {
        std::printf("%s - %s%s%s\n", passed ? "ok" : "not ok", name, detail.empty() ? "" : ": ",
                    detail.c_str());
        std::fflush(stdout);
        if (!passed) ++Failures;
    }
};

std::string Describe(const RECT& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", static_cast<long>(rect.left),
                  static_cast<long>(rect.top), static_cast<long>(rect.right - rect.left),
                  static_cast<long>(rect.bottom - rect.top));
    return text;
}

std::string Ended(bool ended, DWORD exitCode, DWORD tookMs) {
    char text[96];
    if (ended)
        std::snprintf(text, sizeof text, "exit code %lu after %lu ms", exitCode, tookMs);
    else
        std::snprintf(text, sizeof text, "still running after %lu ms", tookMs);
    return text;
}

int RunPreviewCases(const std::wstring& scr) {
    Cases cases;
    const wchar_t* exeName = wcsrchr(scr.c_str(), L'\\') ? wcsrchr(scr.c_str(), L'\\') + 1 : scr.c_str();

    // 1. The preview becomes the host's child at 0,0 with the host's outer size.
    HWND host = CreateHost(40, 40);
    Saver first;
    first.Start(scr, host);
    HWND child = WaitForChild(host, 15000);
    cases.Check(child != nullptr, "the preview creates a child window of the host");
    if (!child) return cases.Failures + 1;
    RECT expected = {0, 0, HostWidth, HostHeight};
    RECT rect = {};
    PumpUntil(5000, [&] { rect = RectInParent(child, host); return EqualRect(&rect, &expected) != FALSE; });
    cases.Check(EqualRect(&rect, &expected) != FALSE, "the preview lies at 0,0 with the host's size",
                Describe(rect));
    DWORD owner = 0;
    GetWindowThreadProcessId(child, &owner);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    cases.Check(owner == first.Info.dwProcessId && (style & WS_CHILD) && !(style & WS_POPUP) &&
                    ClassOf(child) == SaverClass,
                "the child is the saver's own WS_CHILD window");
    // What the preview draws is not checked here: Wine shows no drawing of a child window
    // that belongs to another process (it has no X window of its own, and the host's window
    // surface lives in the host process). The headless program tests cover the drawing.
    PumpUntil(500);

    // 2. A second preview start ends at once with 0 and adds no window.
    {
        Saver second;
        second.Start(scr, host);
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = second.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0 && ChildrenOf(host).size() == 1,
                    "a second preview exits at once with 0", Ended(ended, exitCode, tookMs));
    }

    // 3. Input never ends a preview.
    PostMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(150, 110));
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessageW(child, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(child, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    PumpUntil(1000);
    cases.Check(first.Running(), "mouse and keys leave the preview running");

    // 4. The system's request to start a screen saver gets 0 and starts nothing.
    DWORD_PTR result = 1;
    const bool answered = SendMessageTimeoutW(child, WM_SYSCOMMAND, SC_SCREENSAVE, 0, SMTO_NORMAL,
                                              5000, &result) != 0;
    PumpUntil(1500);
    const int savers = CountProcesses(exeName);
    cases.Check(answered && result == 0 && savers == 1 && first.Running(),
                "SC_SCREENSAVE is answered 0 and starts no saver",
                "result " + std::to_string(result) + ", " + std::to_string(savers) + " saver process(es)");

    // 5. A close request ends the preview with 0.
    PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = first.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "WM_CLOSE ends the preview with 0", Ended(ended, exitCode, tookMs));
    }
    DestroyWindow(host);

    // 6. The host destroying its window ends the preview within a second.
    host = CreateHost(40, 40);
    Saver orphan;
    orphan.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(1000);
    cases.Check(child && orphan.Running(), "a preview starts again once the last one has ended");
    DestroyWindow(host);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = orphan.WaitForExit(1000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "destroying the host ends the preview within a second",
                    Ended(ended, exitCode, tookMs));
    }

    // 7. ... and frees the preview lock: the next preview runs.
    host = CreateHost(40, 40);
    Saver next;
    next.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(500);
    cases.Check(child && next.Running(), "a new preview starts after the host went away");
    if (child) PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = next.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "that preview too ends with 0", Ended(ended, exitCode, tookMs));
    }
    DestroyWindow(host);

    // 8. A child that cannot be made ends the preview at once and silently (no error box that
    // nobody would see, holding the preview lock) ...
    host = CreateHost(40, 40, true);
    {
        Saver refused;
        refused.Start(scr, host);
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = refused.WaitForExit(5000, exitCode, tookMs);
        std::string detail = Ended(ended, exitCode, tookMs);
        if (!ended) {
            // What the stuck preview left, for whoever looks into it.
            int windows = 0;
            for (HWND window : TopLevelWindows()) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == refused.Info.dwProcessId) ++windows;
            }
            detail += "; host " + std::string(IsWindow(host) ? "still there" : "gone") + ", " +
                      std::to_string(windows) + " top-level window(s) of the preview";
        }
        cases.Check(ended && exitCode == 0 && !IsWindow(host), "a preview whose child cannot be made ends with 0",
                    detail);
    }

    // 9. ... and the next preview runs.
    host = CreateHost(40, 40);
    Saver after;
    after.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(500);
    cases.Check(child && after.Running(), "a new preview starts after one whose child could not be made");
    if (child) PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        after.WaitForExit(5000, exitCode, tookMs);
    }
    DestroyWindow(host);
    return cases.Failures;
}

// ---- the preview's DPI awareness ---------------------------------------------------------

// The per-window DPI calls of Windows 10 1607 and later, loaded at run time: a system without
// them has no per-window awareness to match.
struct DpiCalls {
    using Context = HANDLE;  // DPI_AWARENESS_CONTEXT
    Context(WINAPI* WindowContext)(HWND) = nullptr;
    Context(WINAPI* SetThreadContext)(Context) = nullptr;
    BOOL(WINAPI* Equal)(Context, Context) = nullptr;
    int(WINAPI* Awareness)(Context) = nullptr;

    bool Load() {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        auto load = [user32](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
            return function != nullptr;
        };
        return load(WindowContext, "GetWindowDpiAwarenessContext") &&
               load(SetThreadContext, "SetThreadDpiAwarenessContext") &&
               load(Equal, "AreDpiAwarenessContextsEqual") &&
               load(Awareness, "GetAwarenessFromDpiAwarenessContext");
    }
    std::string Name(Context context) const {
        switch (Awareness(context)) {
            case 0: return "unaware";
            case 1: return "system aware";
            case 2: return "per-monitor aware";
            default: return "unknown";
        }
    }
};

// The application's own top-level window of a saver process (hidden, never shown).
HWND TopLevelOf(DWORD process) {
    for (HWND window : TopLevelWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && ClassOf(window) == SaverClass) return window;
    }
    return nullptr;
}

// The display applet's window may run unaware or system aware (or per-monitor aware), and
// Windows refuses a child of another awareness under it: the preview must take the host's.
// Each host is made by this thread after it set its own awareness. Exit code: 77 when this
// system has no per-window awareness, else the number of failed cases.
int RunPreviewDpiCases(const std::wstring& scr) {
    DpiCalls dpi;
    if (!dpi.Load()) {
        std::puts("skip - this Windows has no per-window DPI awareness (GetWindowDpiAwarenessContext, "
                  "SetThreadDpiAwarenessContext, AreDpiAwarenessContextsEqual)");
        return 77;
    }
    Cases cases;
    int run = 0;
    const struct {
        const char* Name;
        INT_PTR Context;  // DPI_AWARENESS_CONTEXT_UNAWARE, _SYSTEM_AWARE, _PER_MONITOR_AWARE(_V2)
    } hosts[] = {{"an unaware host", -1},
                 {"a system-aware host", -2},
                 {"a per-monitor-aware host", -3},
                 {"a per-monitor-aware (v2) host", -4}};
    for (const auto& kind : hosts) {
        const auto wanted = reinterpret_cast<DpiCalls::Context>(kind.Context);
        const DpiCalls::Context previous = dpi.SetThreadContext(wanted);
        if (!previous) {
            std::printf("# skipped %s: this thread cannot take that awareness\n", kind.Name);
            continue;
        }
        const HWND host = CreateHost(40, 40);
        if (!dpi.Equal(dpi.WindowContext(host), wanted)) {
            std::printf("# skipped %s: its window did not take the thread's awareness (%s)\n", kind.Name,
                        dpi.Name(dpi.WindowContext(host)).c_str());
            DestroyWindow(host);
            dpi.SetThreadContext(previous);
            continue;
        }
        ++run;
        Saver saver;
        saver.Start(scr, host);
        const HWND child = WaitForChild(host, 15000);
        const std::string name = std::string("the preview of ") + kind.Name + " takes its awareness";
        if (child) {
            // The child itself, which Windows refuses to make in another awareness; and the
            // top-level window the preview's thread made before it, which shows the awareness
            // the thread runs in (Wine gives a child its parent's awareness whatever the
            // thread's, so only the latter tells there).
            const DpiCalls::Context own = dpi.WindowContext(child);
            const HWND top = TopLevelOf(saver.Info.dwProcessId);
            const DpiCalls::Context thread = top ? dpi.WindowContext(top) : nullptr;
            const DpiCalls::Context wanted = dpi.WindowContext(host);
            cases.Check(dpi.Equal(own, wanted) && thread && dpi.Equal(thread, wanted), name.c_str(),
                        "host " + dpi.Name(wanted) + ", preview " + dpi.Name(own) + ", its thread " +
                            (thread ? dpi.Name(thread) : "without a window"));
            PostMessageW(child, WM_CLOSE, 0, 0);
        } else {
            cases.Check(false, name.c_str(), "no child window");
        }
        if (child) {
            DWORD exitCode = 1, tookMs = 0;
            const bool ended = saver.WaitForExit(5000, exitCode, tookMs);
            const std::string closed = std::string("and that preview ends with 0 on WM_CLOSE (") + kind.Name + ")";
            cases.Check(ended && exitCode == 0, closed.c_str(), Ended(ended, exitCode, tookMs));
        }
        DestroyWindow(host);
        dpi.SetThreadContext(previous);
    }
    if (run == 0) {
        std::puts("skip - no host of a chosen awareness could be made here");
        return 77;
    }
    return cases.Failures;
}

// ---- the other commands ----------------------------------------------------------------

int SaverWindow() {
    for (HWND window : TopLevelWindows()) {
        if (!IsWindowVisible(window) || ClassOf(window) != SaverClass) continue;
        RECT rect;
        GetWindowRect(window, &rect);
        const bool topmost = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        std::printf("%ld %ld %ld %ld %s\n", static_cast<long>(rect.left), static_cast<long>(rect.top),
                    static_cast<long>(rect.right - rect.left), static_cast<long>(rect.bottom - rect.top),
                    topmost ? "topmost" : "not-topmost");
        return 0;
    }
    return 1;
}

// ---- the settings dialog ---------------------------------------------------------------

HWND FindSettingsWindow() {
    // The saver window is a bare pop-up; of our windows only the dialog has a caption.
    for (HWND window : TopLevelWindows())
        if (IsWindowVisible(window) && ClassOf(window) == SaverClass &&
            (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
            return window;
    return nullptr;
}

// How a control is known in the lines below: "item N" for a radio button with id 100 + N,
// "box" for the group box, the class name otherwise.
std::string ControlName(HWND dialog, HWND control) {
    if (!control) return "none";
    if (control == dialog) return "form";
    if (!IsChild(dialog, control)) return "other";
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (ClassOf(control) == L"Button" && type == BS_GROUPBOX) return "box";
    if (ClassOf(control) == L"Button" && type == BS_AUTORADIOBUTTON)
        return "item " + std::to_string(GetDlgCtrlID(control) - 100);
    char name[256];
    WideCharToMultiByte(CP_UTF8, 0, ClassOf(control).c_str(), -1, name, sizeof name, nullptr, nullptr);
    return name;
}

int SettingsWindow() {
    const HWND dialog = FindSettingsWindow();
    if (!dialog) return 1;
    RECT outer;
    GetWindowRect(dialog, &outer);
    std::printf("window %s\n", Describe(outer).c_str());
    RECT client;
    GetClientRect(dialog, &client);
    POINT origin = {0, 0};
    ClientToScreen(dialog, &origin);
    std::printf("client %ld %ld at %ld %ld\n", static_cast<long>(client.right), static_cast<long>(client.bottom),
                static_cast<long>(origin.x), static_cast<long>(origin.y));
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    std::printf("focus %s\n", ControlName(dialog, thread.hwndFocus).c_str());
    std::printf("foreground %s\n", GetForegroundWindow() == dialog ? "form" : "other");
    // Children in the order the dialog manager walks them (top of the z-order first).
    for (HWND child : ChildrenOf(dialog)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        const RECT rect = RectInParent(child, dialog);
        const bool checked = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
        std::printf("control %s %s%s%s%s: ", ControlName(dialog, child).c_str(), Describe(rect).c_str(),
                    checked ? " checked" : "", (style & WS_TABSTOP) ? " tabstop" : "",
                    (style & WS_GROUP) ? " group" : "");
        PrintUtf8(TextOf(child));
        std::puts("");
    }
    return 0;
}

int Popups() {
    const HWND dialog = FindSettingsWindow();
    if (!dialog) return 1;
    DWORD process = 0;
    GetWindowThreadProcessId(dialog, &process);
    for (HWND window : TopLevelWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (window == dialog || owner != process || !IsWindowVisible(window)) continue;
        const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
        RECT rect;
        GetWindowRect(window, &rect);
        std::printf("popup %s%s%s%s\n", Describe(rect).c_str(),
                    (exStyle & WS_EX_NOACTIVATE) ? " noactivate" : "",
                    (exStyle & WS_EX_TOOLWINDOW) ? " toolwindow" : "",
                    (exStyle & WS_EX_TOPMOST) ? " topmost" : "");
    }
    return 0;
}

int CloseBox() {
    const HWND dialog = FindSettingsWindow();
    if (!dialog) return 1;
    // Asks the window itself which points of its caption row are the close box, and gives the
    // middle of that stretch.
    RECT outer;
    GetWindowRect(dialog, &outer);
    RECT client;
    GetClientRect(dialog, &client);
    POINT origin = {0, 0};
    ClientToScreen(dialog, &origin);
    const LONG y = (outer.top + origin.y) / 2;  // halfway down the caption
    LONG first = -1, last = -1;
    for (LONG x = outer.left; x < outer.right; ++x) {
        DWORD_PTR hit = HTNOWHERE;
        SendMessageTimeoutW(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &hit);
        if (hit != HTCLOSE) continue;
        if (first < 0) first = x;
        last = x;
    }
    if (first < 0) return 2;
    std::printf("%ld %ld\n", static_cast<long>((first + last) / 2), static_cast<long>(y));
    return 0;
}

int CursorHandle() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) return 2;
    std::printf("%llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hCursor)));
    return 0;
}

int Glyphs(const std::wstring& text) {
    // The dialog's font as its layout names it: "ＭＳ Ｐゴシック", Shift-JIS, 12 pixels.
    const HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE,
                                   L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!font || !dc) return 2;
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, face);
    std::vector<WORD> glyphs(text.size() + 1);
    const DWORD result = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    if (result == GDI_ERROR) return 2;
    int missing = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (glyphs[i] == 0xFFFF) ++missing;
    std::printf("missing %d face ", missing);
    PrintUtf8(face);
    std::puts("");
    return 0;
}

int ScreenDpi() {
    // As the saver sees it: a DPI-aware process.
    SetProcessDPIAware();
    const HDC screen = GetDC(nullptr);
    const int system = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    const auto getDpiForMonitor = shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor"))) : nullptr;
    UINT x = 0, y = 0;
    if (getDpiForMonitor)
        getDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), 0, &x, &y);
    std::printf("system %d monitor %u\n", system, y);
    return 0;
}

int Cursor() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) return 2;
    std::puts((info.flags & CURSOR_SHOWING) ? "showing" : "hidden");
    return 0;
}

int MessageBoxTexts(const wchar_t* caption) {
    const HWND box = FindMessageBox(caption);
    if (!box) return 1;
    for (HWND child : ChildrenOf(box)) {
        const std::wstring text = TextOf(child);
        if (text.empty()) continue;
        PrintUtf8(ClassOf(child) + L": " + text);
        std::puts("");
    }
    return 0;
}

int Dismiss(const wchar_t* caption) {
    const HWND box = FindMessageBox(caption);
    if (!box) return 1;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"saver-window") return SaverWindow();
    if (command == L"cursor") return Cursor();
    if (command == L"cursor-to" && argc > 3) return SetCursorPos(_wtoi(argv[2]), _wtoi(argv[3])) ? 0 : 1;
    if (command == L"message-box" && argc > 2) return MessageBoxTexts(argv[2]);
    if (command == L"dismiss" && argc > 2) return Dismiss(argv[2]);
    if (command == L"preview" && argc > 2) return RunPreviewCases(argv[2]);
    if (command == L"preview-dpi" && argc > 2) return RunPreviewDpiCases(argv[2]);
    if (command == L"settings-window") return SettingsWindow();
    if (command == L"popups") return Popups();
    if (command == L"close-box") return CloseBox();
    if (command == L"cursor-handle") return CursorHandle();
    if (command == L"glyphs" && argc > 2) return Glyphs(argv[2]);
    if (command == L"screen-dpi") return ScreenDpi();
    std::fputs("usage: prism-wine-helper saver-window | cursor | cursor-to X Y | message-box CAPTION |"
               " dismiss CAPTION | preview SCR | preview-dpi SCR | settings-window | popups | close-box |"
               " cursor-handle | glyphs TEXT | screen-dpi\n", stderr);
    return 2;
}
