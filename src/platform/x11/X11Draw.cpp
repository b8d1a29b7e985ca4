// Pictures as X images, and text. Text is drawn by Xft (loaded on first use,
// X11XftLibrary.cpp) into the caller's buffer: the region under the text goes to a pixmap,
// Xft draws on it, and the result comes back. The face fontconfig is asked for is the one
// FontFaces names (posix/, shared with the Wayland text).
#include "X11Internal.h"
#include "platform/posix/text/FontFaces.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <vector>

namespace X11Backend {

GC SharedGc() {
    static GC gc = XCreateGC(Dpy(), Root(), 0, nullptr);  // our windows all have the root's depth
    return gc;
}

namespace {

int HostByteOrder() {
    const std::uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
}

}  // namespace

XImage* ImageOf(const std::uint32_t* pixels, int stride, int width, int height, std::vector<char>& scratch) {
    Display* display = Dpy();
    if (DirectPixels()) {
        XImage* image = XCreateImage(display, TheVisual(), static_cast<unsigned>(TheDepth()), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels)),
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, stride * 4);
        if (image) image->byte_order = HostByteOrder();  // Xlib swaps if the server differs
        return image;
    }
    XImage* image = XCreateImage(display, TheVisual(), static_cast<unsigned>(TheDepth()), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return nullptr;
    scratch.assign(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height), 0);
    image->data = scratch.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) XPutPixel(image, x, y, PixelOf(pixels[y * stride + x] & 0xFFFFFF));
    return image;
}

void ReleaseImage(XImage* image) {
    image->data = nullptr;  // the pixels belong to the caller or to the scratch vector
    XDestroyImage(image);
}

namespace {

XftFont* Open(const XftLibrary& xft, const FontFaces::FaceRequest& request, double pixelSize) {
    FcPattern* pattern = xft.PatternCreate();
    for (const std::string& family : request.Families)
        xft.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!request.Language.empty())
        xft.PatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(request.Language.c_str()));
    xft.PatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcResult result = FcResultNoMatch;
    FcPattern* match = xft.FontMatch(Dpy(), ScreenNumber(), pattern, &result);
    xft.PatternDestroy(pattern);
    return match ? xft.FontOpenPattern(Dpy(), match) : nullptr;  // the font owns the match
}

}  // namespace

XftFont* FontFor(const Platform::Font& font) {
    // Without Xft there is no font: callers then measure 0 and draw nothing.
    const XftLibrary* xft = Xft();
    if (xft == nullptr) return nullptr;
    static auto* fonts = new std::map<std::string, XftFont*>;
    std::string key = font.Name + '\n' + std::to_string(font.Height) + '\n' + std::to_string(font.Charset);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    const FontFaces::FaceRequest request = FontFaces::RequestFor(font);
    XftFont* opened = Open(*xft, request, request.PixelSize);
    if (double em = opened ? FontFaces::RefitPixelSize(request, opened->ascent, opened->descent) : 0; em > 0) {
        if (XftFont* scaled = Open(*xft, request, em)) {
            xft->FontClose(Dpy(), opened);
            opened = scaled;
        }
    }
    if (!opened) opened = xft->FontOpenName(Dpy(), ScreenNumber(), "sans-serif:pixelsize=12");
    fonts->emplace(key, opened);
    return opened;
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

int RenderText(std::uint32_t* pixels, int width, int height, const Platform::Font& font, std::uint32_t color, int x, int y,
               const std::string& text) {
    Display* display = Dpy();
    XftFont* xftFont = FontFor(font);
    if (!xftFont || text.empty()) return 0;
    const XftLibrary& xft = *Xft();  // loaded, since a font opened
    const auto* utf8 = reinterpret_cast<const FcChar8*>(text.data());
    const int length = static_cast<int>(text.size());
    XGlyphInfo extents{};
    xft.TextExtentsUtf8(display, xftFont, utf8, length, &extents);
    const int advance = extents.xOff;
    if (!pixels) return advance;

    // The cell of the text (x, y is its top left, as for TextOut) and its ink, which may reach
    // beyond the cell, clipped to the buffer.
    const int baseline = y + xftFont->ascent;
    int left = std::max({0, std::min(x, x - extents.x)});
    int top = std::max({0, std::min(y, baseline - extents.y)});
    int right = std::min(width, std::max(x + advance, x - extents.x + extents.width));
    int bottom = std::min(height, std::max(y + xftFont->ascent + xftFont->descent, baseline - extents.y + extents.height));
    if (right <= left || bottom <= top) return advance;
    const int boxWidth = right - left, boxHeight = bottom - top;

    Pixmap pixmap = XCreatePixmap(display, Root(), static_cast<unsigned>(boxWidth), static_cast<unsigned>(boxHeight),
                                  static_cast<unsigned>(TheDepth()));
    std::vector<char> scratch;
    if (XImage* under = ImageOf(pixels + static_cast<std::ptrdiff_t>(top) * width + left, width, boxWidth, boxHeight, scratch)) {
        XPutImage(display, pixmap, SharedGc(), under, 0, 0, 0, 0, static_cast<unsigned>(boxWidth),
                  static_cast<unsigned>(boxHeight));
        ReleaseImage(under);
    }
    XftDraw* draw = xft.DrawCreate(display, pixmap, TheVisual(), TheColormap());
    XRenderColor renderColor{static_cast<unsigned short>(((color >> 16) & 0xFF) * 257),
                             static_cast<unsigned short>(((color >> 8) & 0xFF) * 257),
                             static_cast<unsigned short>((color & 0xFF) * 257), 0xFFFF};
    XftColor xftColor{};
    xft.ColorAllocValue(display, TheVisual(), TheColormap(), &renderColor, &xftColor);
    xft.DrawStringUtf8(draw, &xftColor, xftFont, x - left, baseline - top, utf8, length);
    XImage* drawn = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(boxWidth), static_cast<unsigned>(boxHeight),
                              AllPlanes, ZPixmap);
    if (drawn) {
        for (int row = 0; row < boxHeight; ++row) {
            std::uint32_t* target = pixels + static_cast<std::ptrdiff_t>(top + row) * width + left;
            for (int column = 0; column < boxWidth; ++column) target[column] = RgbOf(XGetPixel(drawn, column, row));
        }
        XDestroyImage(drawn);
    }
    xft.ColorFree(display, TheVisual(), TheColormap(), &xftColor);
    xft.DrawDestroy(draw);
    XFreePixmap(display, pixmap);
    return advance;
}

}  // namespace X11Platform
