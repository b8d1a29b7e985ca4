// The Windows entry point. Before any window exists it picks the DPI awareness for the mode
// the host asked for (a preview takes its host's), then hands over to the framework. The
// framework reads the command line itself (CommandLine below): wWinMain's arguments go unused.
#include "framework/Startup.h"
#include "platform/Platform.h"

#include "Win32Arguments.h"
#include "Win32Internal.h"
#include "Win32Unicode.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Win32::LoadProc;

// The first argument's first two characters, upper-cased (arguments[0] is the program).
std::wstring ModeText(const std::vector<std::wstring>& arguments) {
    std::wstring mode = arguments.size() < 2 ? std::wstring() : arguments[1].substr(0, 2);
    if (!mode.empty()) CharUpperBuffW(mode.data(), static_cast<DWORD>(mode.size()));
    return mode;
}

// The preview's host: the second argument, a signed 32-bit decimal number that widens to the
// handle by sign extension. Null when it is none.
HWND HostWindow(const std::vector<std::wstring>& arguments) {
    if (arguments.size() < 3 || arguments[2].empty()) return nullptr;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(arguments[2].c_str(), &end, 10);
    if (*end != L'\0' || value < INT32_MIN || value > INT32_MAX) return nullptr;
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(value)));
}

// The saver draws pixel for pixel and needs the true screen size, so it is per-monitor aware
// wherever the system offers it.
void BecomeDpiAware() {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);  // Windows 10 1703 and later
    if (const auto setContext = LoadProc<SetContext>(user32, "SetProcessDpiAwarenessContext")) {
        const HANDLE perMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
        if (setContext(perMonitorAwareV2)) return;
    }
    using SetAwareness = HRESULT(WINAPI*)(int);  // Windows 8.1 and later
    if (const auto setAwareness = LoadProc<SetAwareness>(Win32::LoadSystemLibrary(L"shcore.dll"),
                                                         "SetProcessDpiAwareness")) {
        const int processPerMonitorDpiAware = 2;
        if (SUCCEEDED(setAwareness(processPerMonitorDpiAware))) return;
    }
    using SetAware = BOOL(WINAPI*)();  // Vista and later: system aware
    if (const auto setAware = LoadProc<SetAware>(user32, "SetProcessDPIAware")) setAware();
}

// The preview is a child of the host's window, and Windows refuses a child of another DPI
// awareness under a parent whose thread keeps the default hosting behaviour, as the system's
// screen-saver dialog does. So the preview's thread takes the host window's awareness before
// any window of ours exists; the host's rectangle then reads in the units the child is placed
// in. Where the system has no per-window awareness (before Windows 10 1607) the process stays
// unaware, as every process starts: the process-wide calls are never made for a preview.
void TakeHostDpiAwareness(HWND host) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using WindowContext = HANDLE(WINAPI*)(HWND);
    using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
    const auto windowContext = LoadProc<WindowContext>(user32, "GetWindowDpiAwarenessContext");
    const auto setThreadContext = LoadProc<SetThreadContext>(user32, "SetThreadDpiAwarenessContext");
    if (!windowContext || !setThreadContext || !host || !IsWindow(host)) return;
    if (const HANDLE context = windowContext(host)) setThreadContext(context);
}

// Before any window exists: the saver DPI aware, the preview in its host's awareness, and the
// settings dialog, laid out for 96 dpi, unaware: the system scales it as a whole.
void ChooseDpiAwareness() {
    const std::vector<std::wstring> arguments = Win32::SplitArguments(GetCommandLineW());
    const std::wstring mode = ModeText(arguments);
    if (mode == L"/S" || mode == L"-S") BecomeDpiAware();
    else if (mode == L"/P" || mode == L"-P") TakeHostDpiAwareness(HostWindow(arguments));
}

}  // namespace

bool Platform::CommandLine(std::string& line, std::vector<std::string>&) {
    line = Win32::Narrow(GetCommandLineW(), -1);
    return false;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Win32::KeepLibrarySearchInSystemFolder();
    ChooseDpiAwareness();
    return ApplicationMain();
}
