// Presenting pictures: a whole one or the changed parts of one. Every part goes out as its own
// request, all of them in one flush, so the server wakes once per present however many parts
// it has. A picture in shared memory sends only where its parts are (XShmPutImage); any other
// sends its pixels (XPutImage).
#include "X11Internal.h"

#include <X11/extensions/XShm.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace X11Backend {
namespace {

// Where a buffer's pixels can be found: in shared memory (`image`, with the buffer's first
// pixel at `column`, `row` of it) or only in the buffer.
struct Source {
    const std::uint32_t* pixels;
    int stride;
    XImage* image;
    int column, row;
};

Source SourceOf(const std::uint32_t* pixels, int stride) {
    Source source{pixels, stride, nullptr, 0, 0};
    source.image = SharedImageOf(pixels, stride, source.column, source.row);
    return source;
}

// Puts the part of the buffer at (x, y) of the window, clipped to the buffer's origin and the
// client area; the caller flushes.
void PutPart(Window window, const Source& source, Platform::Rect part, int x, int y, int clientWidth,
             int clientHeight) {
    if (part.Left < 0) { x -= part.Left; part.Left = 0; }
    if (part.Top < 0) { y -= part.Top; part.Top = 0; }
    if (x < 0) { part.Left -= x; x = 0; }
    if (y < 0) { part.Top -= y; y = 0; }
    const int width = std::min(part.Right, part.Left + clientWidth - x) - part.Left;
    const int height = std::min(part.Bottom, part.Top + clientHeight - y) - part.Top;
    if (width <= 0 || height <= 0) return;
    Display* display = Dpy();
    // A window that its host took away makes these fail with BadDrawable, which is ignored.
    if (source.image) {
        // No completion event is asked for: it would wake the program once more a frame.
        XShmPutImage(display, window, SharedGc(), source.image, source.column + part.Left, source.row + part.Top, x, y,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), False);
        return;
    }
    // One request carries at most the server's maximum request length (16 MB with big
    // requests on most servers, 256 KB without): a band of a 32767-pixel-wide window is more,
    // so it goes in strips of whole rows inside that limit and of 4 MB at most, which also
    // bounds the converted copy on a visual whose pixels are not ours.
    long maxUnits = XExtendedMaxRequestSize(display);
    if (maxUnits <= 0) maxUnits = XMaxRequestSize(display);
    const long requestBytes = std::min(maxUnits * 4 - 64, 4L << 20);
    const int stripRows = static_cast<int>(std::max(1L, requestBytes / (static_cast<long>(width) * 4)));
    std::vector<char> scratch;
    for (int top = 0; top < height; top += stripRows) {
        const int rows = std::min(stripRows, height - top);
        XImage* image = ImageOf(source.pixels + static_cast<std::ptrdiff_t>(part.Top + top) * source.stride + part.Left,
                                source.stride, width, rows, scratch);
        if (!image) return;
        XPutImage(display, window, SharedGc(), image, 0, 0, x, y + top, static_cast<unsigned>(width),
                  static_cast<unsigned>(rows));
        ReleaseImage(image);
    }
}

}  // namespace
}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

void PresentPixels(Handle window, const std::uint32_t* pixels, int stride, const Rect& source, int x, int y) {
    int clientWidth = 0, clientHeight = 0;
    if (!pixels || !ClientSize(static_cast<Window>(window), clientWidth, clientHeight)) return;
    PutPart(static_cast<Window>(window), SourceOf(pixels, stride), source, x, y, clientWidth, clientHeight);
    Flush();
}

void PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride, const std::vector<Rect>& sources,
                       int x, int y) {
    int clientWidth = 0, clientHeight = 0;
    if (!pixels || !ClientSize(static_cast<Window>(window), clientWidth, clientHeight)) return;
    const Source from = SourceOf(pixels, stride);
    // Each part lands where it would in a present of the whole buffer at (x, y).
    for (const Rect& part : sources)
        PutPart(static_cast<Window>(window), from, part, x + part.Left, y + part.Top, clientWidth, clientHeight);
    Flush();
}

}  // namespace X11Platform
