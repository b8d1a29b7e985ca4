// The Windows entry point. Before any window exists it picks the process's DPI awareness for
// the mode the host asked for, then hands over to the framework. The framework reads the
// command line itself (CommandLine below), so wWinMain's own arguments go unused.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

namespace {

// GetProcAddress gives a generic pointer; the detour through void(*)() keeps GCC's
// function-cast warning quiet for this deliberate cast.
template <typename Function>
Function LoadProc(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The first argument's first two characters, upper-cased. The command line is split the way
// the framework's ParamStr splits it (blanks and control characters separate arguments, a
// quoted stretch keeps its blanks and loses its quotes), so both agree on the mode.
std::wstring ModeText(const wchar_t* line) {
    auto skipBlanks = [&line] { while (*line != L'\0' && *line <= L' ') ++line; };
    auto readArgument = [&line] {
        std::wstring argument;
        while (*line > L' ') {
            if (*line == L'"') {
                ++line;
                while (*line != L'\0' && *line != L'"') argument += *line++;
                if (*line != L'\0') ++line;
            } else {
                argument += *line++;
            }
        }
        return argument;
    };
    skipBlanks();
    readArgument();  // the program's own path
    skipBlanks();
    std::wstring mode = readArgument().substr(0, 2);
    if (!mode.empty()) CharUpperBuffW(mode.data(), static_cast<DWORD>(mode.size()));
    return mode;
}

// The saver and its preview draw pixel for pixel and need the true screen size, so they are
// per-monitor aware wherever the system offers it. The settings dialog is laid out for
// 96 dpi and stays unaware: the system scales it as a whole.
void ChooseDpiAwareness() {
    const std::wstring mode = ModeText(GetCommandLineW());
    if (mode != L"/S" && mode != L"-S" && mode != L"/P" && mode != L"-P") return;

    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);  // Windows 10 1703 and later
    if (const auto setContext = LoadProc<SetContext>(user32, "SetProcessDpiAwarenessContext")) {
        const HANDLE perMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
        if (setContext(perMonitorAwareV2)) return;
    }
    using SetAwareness = HRESULT(WINAPI*)(int);  // Windows 8.1 and later
    if (const auto setAwareness = LoadProc<SetAwareness>(LoadLibraryW(L"shcore.dll"),
                                                         "SetProcessDpiAwareness")) {
        const int processPerMonitorDpiAware = 2;
        if (SUCCEEDED(setAwareness(processPerMonitorDpiAware))) return;
    }
    using SetAware = BOOL(WINAPI*)();  // Vista and later: system aware
    if (const auto setAware = LoadProc<SetAware>(user32, "SetProcessDPIAware")) setAware();
}

}  // namespace

bool Platform::CommandLine(std::string& line, std::vector<std::string>&) {
    line = Win32::Narrow(GetCommandLineW(), -1);
    return false;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ChooseDpiAwareness();
    return Platform::ApplicationMain();
}
