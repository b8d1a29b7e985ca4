// The pointer: its position on the screen, Windows' display count (the pointer is invisible
// over every window of ours while the count is below 0), its shape over a window (the arrow,
// or the pointing hand over a link), its capture, and which modifier keys are held.
#include "X11Internal.h"
#include "platform/Messages.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace X11Backend {
namespace {

int displayCount = 0;

Cursor Invisible() {
    static Cursor cursor = MakeInvisibleCursor();
    return cursor;
}

}  // namespace

void ApplyPointer(Window window) {
    if (displayCount < 0) XDefineCursor(Dpy(), window, Invisible());
    else XUndefineCursor(Dpy(), window);
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

bool CursorPos(Point& point) {
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(Dpy(), Root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    // In screen coordinates, which start at the primary monitor's corner: where the saver's
    // window lies, so that a move is measured as the window's own pointer events measure it.
    point.X = rootX - OriginX();
    point.Y = rootY - OriginY();
    return true;
}

bool IsKeyDown(int virtualKey) {
    static const KeySym shift[] = {XK_Shift_L, XK_Shift_R, NoSymbol};
    static const KeySym control[] = {XK_Control_L, XK_Control_R, NoSymbol};
    static const KeySym alt[] = {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R, XK_ISO_Level3_Shift, NoSymbol};
    const KeySym* syms = nullptr;
    switch (virtualKey) {
    case VK_SHIFT: syms = shift; break;
    case VK_CONTROL: syms = control; break;
    case VK_MENU: syms = alt; break;
    default: return false;
    }
    bool known = false;
    bool down = ModifierDown(virtualKey, known);
    if (known) return down;
    char keys[32] = {};
    XQueryKeymap(Dpy(), keys);
    for (; *syms != NoSymbol; ++syms) {
        KeyCode code = XKeysymToKeycode(Dpy(), *syms);
        if (code && (static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8)))) return true;
    }
    return false;
}

int ShowPointer(bool show) {
    // The pointer over a host's window is the host's to show or hide.
    if (HostWindow() != 0) return show ? 0 : -1;
    bool wasHidden = displayCount < 0;
    displayCount += show ? 1 : -1;
    if (wasHidden != (displayCount < 0)) {
        for (const auto& [window, info] : Windows())
            if (info.Type != Kind::App && !info.DestroyedByUs) ApplyPointer(window);
        XFlush(Dpy());
    }
    return displayCount;
}

void SetPointerShape(Handle window, int shape) {
    static const Cursor hand = XCreateFontCursor(Dpy(), XC_hand2);
    if (shape == 1) XDefineCursor(Dpy(), static_cast<Window>(window), hand);
    else ApplyPointer(static_cast<Window>(window));
    XFlush(Dpy());
}

void CaptureMouse(Handle, bool) {
    // Nothing to do: a button press in a window that selects ButtonPress grabs the pointer for
    // it until the last button is up (X's implicit grab), so the moves and the release outside
    // it come to it already. No other client can break that grab (XGrabPointer answers
    // AlreadyGrabbed), so no WM_CAPTURECHANGED is ever due.
}

}  // namespace X11Platform
