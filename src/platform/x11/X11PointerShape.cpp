// The pointer's shape over our windows: the arrow, or the pointing hand over a link.
#include <X11/cursorfont.h>

#include "X11Internal.h"

void Platform::SetPointerShape(Handle window, int shape) {
    using namespace X11Backend;
    static const Cursor hand = XCreateFontCursor(Dpy(), XC_hand2);
    if (shape == 1) XDefineCursor(Dpy(), static_cast<Window>(window), hand);
    else ApplyPointer(static_cast<Window>(window));
    XFlush(Dpy());
}
