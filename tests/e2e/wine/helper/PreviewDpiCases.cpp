// The preview's DPI awareness against its host's: Windows refuses a child of another awareness
// under a parent whose thread keeps the default hosting behaviour.
#include "WineHelper.h"

#include <type_traits>

namespace WineHelper {
namespace {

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

}  // namespace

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
    return cases.Done();
}

}  // namespace WineHelper
