// The display applet's side of a preview: its window, and the saver process it starts with
// "/p" and that window's handle.
#include "WineHelper.h"

namespace WineHelper {
namespace {

// Creating a child sends WM_PARENTNOTIFY to the parent before the child's CreateWindowExW returns.
// Destroying the host at that point takes the new child with it, so the preview never gets a
// usable window.
LRESULT CALLBACK VanishingHostProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

bool Saver::Start(const std::wstring& scr, HWND host) {
    // The handle goes out as a signed decimal number. Window handles carry only 32 significant
    // bits, so the cast to int loses nothing, though a set top bit prints as a negative number.
    std::wstring line = L"\"" + scr + L"\" /p " +
                        std::to_wstring(static_cast<int>(reinterpret_cast<INT_PTR>(host)));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // CreateProcessW may write into its command line, hence the mutable line.data().
    Started = CreateProcessW(scr.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &Info) != FALSE;
    return Started;
}

bool Saver::WaitForExit(DWORD ms, DWORD& exitCode, DWORD& tookMs) {
    const ULONGLONG start = GetTickCount64();
    const bool ended = PumpUntil(ms, [this] { return WaitForSingleObject(Info.hProcess, 0) == WAIT_OBJECT_0; });
    tookMs = static_cast<DWORD>(GetTickCount64() - start);
    // On a timeout exitCode keeps the caller's value. Callers start it at 1, so a preview that
    // hangs cannot pass for one that ended with 0; tookMs is set either way.
    if (!ended) return false;
    GetExitCodeProcess(Info.hProcess, &exitCode);
    return true;
}

bool Saver::Running() const { return Started && WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT; }

Saver::~Saver() {
    if (!Started) return;
    // Reached when a case gives up early, for instance after no child appeared: the saver must not
    // outlive its case.
    if (Running()) TerminateProcess(Info.hProcess, 99);
    CloseHandle(Info.hProcess);
    CloseHandle(Info.hThread);
}

HWND CreateHost(int x, int y, bool vanishing) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW hostClass = {};
        hostClass.lpfnWndProc = DefWindowProcW;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        hostClass.lpszClassName = L"PrismPreviewHost";
        // A class name can be registered only once per process, so the flag spans calls. Both
        // classes share one structure, and only the procedure and the name change.
        registered = RegisterClassW(&hostClass) != 0;
        hostClass.lpfnWndProc = VanishingHostProc;
        hostClass.lpszClassName = L"PrismVanishingHost";
        registered = registered && RegisterClassW(&hostClass) != 0;
    }
    // A bare WS_POPUP has no frame, so its client area equals its outer size.
    return CreateWindowExW(0, vanishing ? L"PrismVanishingHost" : L"PrismPreviewHost", L"Preview host",
                           WS_POPUP | WS_VISIBLE, x, y, HostWidth, HostHeight, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

HWND WaitForChild(HWND host, DWORD ms) {
    HWND child = nullptr;
    // The condition stores what it finds, so child holds the last poll's answer: null after a
    // timeout.
    PumpUntil(ms, [&] { return (child = GetWindow(host, GW_CHILD)) != nullptr; });
    return child;
}

int RunOnePreview(const std::wstring& scr, DWORD ms) {
    Cases cases;
    const HWND host = CreateHost(40, 40);
    Saver saver;
    saver.Start(scr, host);
    const HWND child = WaitForChild(host, 15000);
    cases.Check(child != nullptr, "the preview makes its window in the host");
    PumpUntil(ms);
    cases.Check(saver.Running(), "the preview runs until it is closed");
    if (child) PostMessageW(child, WM_CLOSE, 0, 0);
    DWORD exitCode = 1, tookMs = 0;
    const bool ended = saver.WaitForExit(5000, exitCode, tookMs);
    cases.Check(ended && exitCode == 0, "the preview ends with 0 on WM_CLOSE", Ended(ended, exitCode, tookMs));
    DestroyWindow(host);
    return cases.Done();
}

}  // namespace WineHelper
