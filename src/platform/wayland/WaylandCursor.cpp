// The pointer on Wayland: its place is known only once it has been over one of our surfaces
// (a client cannot ask where it is), and hiding it means giving it no image over them.
#include "WaylandInternal.h"

namespace WaylandBackend {
namespace {
int displayCount = 0;  // as Windows counts ShowCursor: hidden below 0
}  // namespace

int PointerDisplayCount() { return displayCount; }

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

bool CursorPos(Point& point) { return PointerInWindow(point); }

bool IsKeyDown(int virtualKey) { return ModifierHeld(virtualKey); }

int ShowPointer(bool show) {
    displayCount += show ? 1 : -1;
    ApplyPointerVisibility();
    return displayCount;
}

void SetPointerShape(Handle, int) {}  // the saver has no link to point at
void CaptureMouse(Handle, bool) {}    // the saver's surfaces cover every output already

}  // namespace WaylandPlatform
