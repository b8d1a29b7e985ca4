// What the settings dialog shows Windows: its rectangles, controls, focus and foreground, the
// hint pop-up beside it, and where its close box is.
#include "WineHelper.h"

namespace WineHelper {
namespace {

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

}  // namespace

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

}  // namespace WineHelper
