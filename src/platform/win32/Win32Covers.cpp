// The black covers of the monitors beside the primary one. The saver's full-screen window
// covers the primary monitor only (its notes are made for one screen); while it shows, every
// other monitor gets a plain black topmost pop-up of its own, owned by the saver's window (so
// it goes when that window goes) and never activated, whose pointer input is the saver's: it
// reaches the saver's window in that window's client coordinates. Keys need no routing: the
// saver's window keeps the keyboard, since a cover never takes the activation.
#include "platform/Platform.h"

#include "Win32Internal.h"

#include <windows.h>
#include <windowsx.h>

#include <vector>

namespace {

const wchar_t CoverClass[] = L"PrismChorusCover";

HWND owner = nullptr;  // the saver's window while covers show for it
std::vector<HWND> covers;

bool IsPointerMessage(UINT msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK CoverProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (IsPointerMessage(msg) && owner != nullptr) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        MapWindowPoints(window, owner, &point, 1);
        SendMessageW(owner, msg, wParam, MAKELPARAM(point.x, point.y));
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

bool RegisterCoverClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW coverClass = {};
    coverClass.cbSize = sizeof coverClass;
    coverClass.lpfnWndProc = CoverProc;
    coverClass.hInstance = GetModuleHandleW(nullptr);
    coverClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = CoverClass;
    registered = RegisterClassExW(&coverClass) != 0;
    return registered;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY))
        reinterpret_cast<std::vector<RECT>*>(list)->push_back(info.rcMonitor);
    return TRUE;
}

RECT PrimaryRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void RemoveCovers() {
    owner = nullptr;
    for (HWND cover : covers) DestroyWindow(cover);
    covers.clear();
}

}  // namespace

namespace Win32 {

bool IsSaverScreen(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    RECT rect;
    const RECT primary = PrimaryRect();
    return (style & WS_POPUP) && !(style & WS_CHILD) && (style & WS_CAPTION) != WS_CAPTION &&
           (exStyle & WS_EX_TOPMOST) && !(exStyle & WS_EX_NOACTIVATE) && GetWindowRect(window, &rect) &&
           EqualRect(&rect, &primary);
}

void ShowCovers(HWND saver) {
    if (saver == owner || !RegisterCoverClass()) return;
    RemoveCovers();
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    const RECT primary = PrimaryRect();
    owner = saver;
    for (const RECT& monitor : monitors) {
        if (Inside(monitor, primary)) continue;
        const HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CoverClass, L"",
                                           WS_POPUP, monitor.left, monitor.top, monitor.right - monitor.left,
                                           monitor.bottom - monitor.top, saver, nullptr, GetModuleHandleW(nullptr),
                                           nullptr);
        if (cover == nullptr) continue;
        covers.push_back(cover);
        ShowWindow(cover, SW_SHOWNOACTIVATE);
    }
}

void FollowCoveredWindow(HWND window, UINT msg) {
    if (window != owner || owner == nullptr) return;
    // The covers go when the saver's window closes: hidden, shrunk to nothing (its close
    // sizes it to 0 by 0) or destroyed.
    if (msg == WM_DESTROY) {
        RemoveCovers();
    } else if (msg == WM_WINDOWPOSCHANGED) {
        RECT rect;
        if (!IsWindowVisible(window) || !GetWindowRect(window, &rect) || IsRectEmpty(&rect)) RemoveCovers();
    }
}

}  // namespace Win32

namespace Platform {

bool OnCovers(Handle window, int x, int y) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (hwnd != owner || owner == nullptr) return false;
    POINT point = {x, y};
    ClientToScreen(hwnd, &point);
    for (HWND cover : covers) {
        RECT rect;
        if (GetWindowRect(cover, &rect) && PtInRect(&rect, point)) return true;
    }
    return false;
}

}  // namespace Platform
