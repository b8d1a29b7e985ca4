// The cursor as the tests placed it, the keys they hold, the display count with every call
// that changed it, and the pointer shape each window asked for.
#include "HeadlessState.h"

namespace Headless {

const std::vector<bool>& CursorCalls() { return S().cursorCalls; }
int CursorDisplayCount() { return S().cursorCount; }

}  // namespace Headless

using Headless::S;

bool Platform::CursorPos(Point& point) {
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
