// The invisible pointer, made with plain CreatePixmap and CreateCursor requests. Xlib hands
// every 1-bit pixmap and every cursor it makes to libXcursor first, for a themed stand-in, and
// so loads that library with libXrender and libXfixes (over 100 KB resident) for an empty
// 1x1 shape no theme replaces. Kept in a file of its own: Xlibint.h, which carries the request
// macros, defines min and max.
#include "X11Internal.h"

#include "X11RequestCalls.h"  // Xlibint.h

namespace X11Backend {

Cursor MakeInvisibleCursor() {
    Display* dpy = Dpy();  // the name the request macros use
    // As in Xlib's own requests, each id is taken inside the request that makes its resource:
    // Xlib readies the next id only when a request is sent.
    LockDisplay(dpy);
    xCreatePixmapReq* pixmapRequest = nullptr;
    GetReq(CreatePixmap, pixmapRequest);
    const Pixmap blank = XAllocID(dpy);
    pixmapRequest->depth = 1;
    pixmapRequest->pid = static_cast<CARD32>(blank);
    pixmapRequest->drawable = static_cast<CARD32>(Root());
    pixmapRequest->width = pixmapRequest->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();

    // A new pixmap's bits are undefined: the one bit of the mask is cleared, so nothing of the
    // cursor is ever drawn.
    GC gc = XCreateGC(dpy, blank, 0, nullptr);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, blank, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);

    LockDisplay(dpy);
    xCreateCursorReq* cursorRequest = nullptr;
    GetReq(CreateCursor, cursorRequest);
    const Cursor cursor = XAllocID(dpy);
    cursorRequest->cid = static_cast<CARD32>(cursor);
    cursorRequest->source = static_cast<CARD32>(blank);
    cursorRequest->mask = static_cast<CARD32>(blank);
    cursorRequest->foreRed = cursorRequest->foreGreen = cursorRequest->foreBlue = 0;
    cursorRequest->backRed = cursorRequest->backGreen = cursorRequest->backBlue = 0;
    cursorRequest->x = cursorRequest->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, blank);  // the cursor keeps its own copy of the shape
    return cursor;
}

}  // namespace X11Backend
