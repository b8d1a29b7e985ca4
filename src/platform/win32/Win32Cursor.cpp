// The mouse cursor and the modifier keys, as the system sees them now.
#include "platform/Platform.h"

#include <windows.h>

namespace Platform {

bool CursorPos(Point& point) {
    POINT position;
    if (!GetCursorPos(&position)) return false;
    point = {position.x, position.y};
    return true;
}

bool IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

int ShowPointer(bool show) { return ShowCursor(show ? TRUE : FALSE); }

}  // namespace Platform
