// The mouse cursor and the modifier keys, as the system sees them now, the pointer shape each
// of our windows asks for over its client area, and the capture of the pointer. A shape
// applies to the window's own client area only; child controls keep their own cursors.
#include "platform/Platform.h"

#include "Win32Internal.h"

#include <windows.h>

#include <map>

namespace {

// Windows that asked for a shape; the others keep their class cursor (the arrow).
std::map<HWND, int>& Shapes() {
    static std::map<HWND, int> shapes;
    return shapes;
}

// True while CaptureMouse lets go: the WM_CAPTURECHANGED that ReleaseCapture sends is our own
// doing and no news to the window.
bool lettingGo = false;

HCURSOR CursorFor(int shape) {
    const LPCWSTR name = shape == 1 ? IDC_HAND : IDC_ARROW;
    return LoadCursorW(nullptr, name);
}

}  // namespace

namespace Win32 {

bool ApplyPointerShape(HWND window) {
    const auto found = Shapes().find(window);
    if (found == Shapes().end()) return false;
    SetCursor(CursorFor(found->second));
    return true;
}

void ForgetPointerShape(HWND window) { Shapes().erase(window); }

bool LettingGoOfCapture() { return lettingGo; }

}  // namespace Win32

namespace Platform {

bool CursorPos(Point& point) {
    POINT position;
    if (!GetCursorPos(&position)) return false;
    point = {position.x, position.y};
    return true;
}

bool IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

int ShowPointer(bool show) { return ShowCursor(show ? TRUE : FALSE); }

void SetPointerShape(Handle window, int shape) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (!IsWindow(hwnd)) return;
    Shapes()[hwnd] = shape;
    // WM_SETCURSOR comes only with the next move; the pointer at rest over the client area
    // takes the new shape now.
    POINT position;
    if (!GetCursorPos(&position) || WindowFromPoint(position) != hwnd) return;
    RECT client;
    GetClientRect(hwnd, &client);
    ScreenToClient(hwnd, &position);
    if (PtInRect(&client, position)) SetCursor(CursorFor(shape));
}

void CaptureMouse(Handle window, bool capture) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (capture) {
        if (IsWindow(hwnd) && GetCapture() != hwnd) SetCapture(hwnd);
        return;
    }
    if (GetCapture() != hwnd) return;  // already taken away, and the window was told
    lettingGo = true;
    ReleaseCapture();
    lettingGo = false;
}

}  // namespace Platform
