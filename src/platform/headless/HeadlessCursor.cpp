// The cursor as the tests placed it, the keys they hold, the display count with every call
// that changed it, the pointer shape each window asked for, and the window holding the capture.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {

const std::vector<bool>& CursorCalls() { return S().cursorCalls; }
int CursorDisplayCount() { return S().cursorCount; }
Platform::Handle CaptureWindow() { return S().capture; }

void LoseCapture() {
    const Platform::Handle window = S().capture;
    if (window == 0) return;
    S().capture = 0;
    Enqueue(window, WM_CAPTURECHANGED, 0, 0);
}

}  // namespace Headless

using Headless::S;

bool Platform::CursorPos(Point& point) {
    if (!S().cursorKnown) return false;
    point = {S().cursorX, S().cursorY};
    return true;
}

bool Platform::IsKeyDown(int virtualKey) { return S().keysDown.count(static_cast<std::uint16_t>(virtualKey)) != 0; }

int Platform::ShowPointer(bool show) {
    S().cursorCalls.push_back(show);
    S().cursorCount += show ? 1 : -1;
    return S().cursorCount;
}

void Platform::SetPointerShape(Handle window, int shape) {
    if (Headless::WindowState* w = Headless::Find(window)) w->pointerShape = shape;
}

void Platform::CaptureMouse(Handle window, bool capture) {
    if (capture) {
        const Headless::WindowState* w = Headless::Find(window);
        if (w != nullptr && !w->destroyed) S().capture = window;
    } else if (S().capture == window) {
        S().capture = 0;  // letting go tells the window nothing
    }
}
