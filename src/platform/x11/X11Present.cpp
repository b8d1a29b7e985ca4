// Presenting the changed parts of a picture: every part goes out as its own request, all of
// them in one flush, so the server wakes once per picture however many parts it has. A
// picture in shared memory sends only where its parts are (XShmPutImage); any other sends
// its pixels (XPutImage).
#include "X11Internal.h"

#include <X11/extensions/XShm.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace X11Backend {
namespace {

GC PresentGc() {
    static GC gc = XCreateGC(Dpy(), Root(), 0, nullptr);  // our windows all have the root's depth
    return gc;
}

// Clips a part, placed at (x, y) in the window, to the buffer's origin and the client area.
bool Clip(Platform::Rect& part, int& x, int& y, int clientWidth, int clientHeight) {
    if (part.Left < 0) { x -= part.Left; part.Left = 0; }
    if (part.Top < 0) { y -= part.Top; part.Top = 0; }
    if (x < 0) { part.Left -= x; x = 0; }
    if (y < 0) { part.Top -= y; y = 0; }
    part.Right = std::min(part.Right, part.Left + clientWidth - x);
    part.Bottom = std::min(part.Bottom, part.Top + clientHeight - y);
    return part.Right > part.Left && part.Bottom > part.Top;
}

}  // namespace
}  // namespace X11Backend

namespace Platform {
using namespace X11Backend;

void PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride, const std::vector<Rect>& sources,
                       int x, int y) {
    if (!DirectPixels()) {
        // An unusual visual: each part is converted on its own way out.
        for (const Rect& source : sources) PresentPixels(window, pixels, stride, source, x + source.Left, y + source.Top);
        return;
    }
    int clientWidth = 0, clientHeight = 0;
    if (!pixels || !ClientSize(static_cast<Window>(window), clientWidth, clientHeight)) return;
    Display* display = Dpy();
    int column = 0, row = 0;
    XImage* shared = SharedImageOf(pixels, stride, column, row);
    for (Rect part : sources) {
        int left = x + part.Left, top = y + part.Top;
        if (!Clip(part, left, top, clientWidth, clientHeight)) continue;
        const int width = part.Right - part.Left, height = part.Bottom - part.Top;
        if (shared) {
            // No completion event is asked for: it would wake the program once more a frame.
            XShmPutImage(display, static_cast<Window>(window), PresentGc(), shared, column + part.Left, row + part.Top,
                         left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
            continue;
        }
        // The image points into the caller's buffer, one stride per row: nothing is copied here.
        char* first = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(part.Top) * stride + part.Left));
        XImage* image = XCreateImage(display, TheVisual(), static_cast<unsigned>(TheDepth()), ZPixmap, 0, first,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, stride * 4);
        if (!image) continue;
        const std::uint16_t probe = 1;
        image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
        // A window that its host took away makes this fail with BadDrawable, which is ignored.
        XPutImage(display, static_cast<Window>(window), PresentGc(), image, 0, 0, left, top,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        image->data = nullptr;  // the pixels are the caller's
        XDestroyImage(image);
    }
    XFlush(display);
}

}  // namespace Platform
