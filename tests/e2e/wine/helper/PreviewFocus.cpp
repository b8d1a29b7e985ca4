// The preview and the keyboard: the display applet's dialog has the focus when it starts a
// preview inside it, and keeps it; a key typed afterwards reaches the dialog. The dialog here
// is a captioned top-level window with the preview's window as a child, as in the applet.
// The script types the key when it reads the line "ready for a key".
#include "WineHelper.h"

namespace WineHelper {
namespace {

std::wstring typed;  // the characters the dialog received

LRESULT CALLBACK DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR) {
        typed += static_cast<wchar_t>(wParam);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

HWND CreateDialogWindow() {
    WNDCLASSW dialogClass = {};
    dialogClass.lpfnWndProc = DialogProc;
    dialogClass.hInstance = GetModuleHandleW(nullptr);
    dialogClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    dialogClass.lpszClassName = L"PrismFocusDialog";
    RegisterClassW(&dialogClass);
    return CreateWindowExW(0, L"PrismFocusDialog", L"Screen saver settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           200, 150, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Who holds what, seen from the dialog's thread (which shares its input state with the
// preview's, should the system attach them): "dialog", "preview", "monitor", "none", "other".
std::string NameOf(HWND window, HWND dialog, HWND monitor) {
    if (!window) return "none";
    if (window == dialog) return "dialog";
    if (window == monitor) return "monitor";
    if (IsChild(monitor, window)) return "preview";
    return "other";
}

std::string Holders(HWND dialog, HWND monitor) {
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetCurrentThreadId(), &thread);
    return "focus " + NameOf(thread.hwndFocus, dialog, monitor) + ", active " +
           NameOf(thread.hwndActive, dialog, monitor) + ", foreground " +
           NameOf(GetForegroundWindow(), dialog, monitor);
}

}  // namespace

int RunPreviewFocusCases(const std::wstring& scr) {
    Cases cases;
    const HWND dialog = CreateDialogWindow();
    // The applet's small monitor picture, whose window the preview draws into.
    const HWND monitor = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 120, 40, HostWidth, HostHeight,
                                         dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(dialog);
    SetFocus(dialog);
    const std::string expected = "focus dialog, active dialog, foreground dialog";
    PumpUntil(3000, [&] { return Holders(dialog, monitor) == expected; });
    cases.Check(Holders(dialog, monitor) == expected, "the dialog has the focus before the preview starts",
                Holders(dialog, monitor));

    Saver saver;
    saver.Start(scr, monitor);
    const HWND child = WaitForChild(monitor, 15000);
    cases.Check(child != nullptr, "the preview makes its window in the dialog's monitor");
    if (!child) return cases.Failures;
    // Long enough for the preview to have been shown and to have drawn its first frames.
    PumpUntil(2000);
    cases.Check(saver.Running() && Holders(dialog, monitor) == expected,
                "the dialog keeps the focus once the preview runs", Holders(dialog, monitor));

    std::puts("ready for a key");
    std::fflush(stdout);
    PumpUntil(10000, [] { return !typed.empty(); });
    char detail[64];
    std::snprintf(detail, sizeof detail, "%d character(s), the first U+%04X", static_cast<int>(typed.size()),
                  typed.empty() ? 0u : static_cast<unsigned>(typed[0]));
    cases.Check(typed == L"k", "a key typed then reaches the dialog", detail);
    cases.Check(saver.Running(), "and the preview goes on running");

    PostMessageW(child, WM_CLOSE, 0, 0);
    DWORD exitCode = 1, tookMs = 0;
    const bool ended = saver.WaitForExit(5000, exitCode, tookMs);
    cases.Check(ended && exitCode == 0, "the preview ends with 0 on WM_CLOSE", Ended(ended, exitCode, tookMs));
    DestroyWindow(dialog);
    return cases.Done();
}

}  // namespace WineHelper
