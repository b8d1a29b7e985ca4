// Pictures as X images, and text. Text is drawn by Xft (loaded on first use,
// X11XftLibrary.cpp) into the caller's buffer: the region under the text goes to a pixmap,
// Xft draws on it, and the result comes back. Windows font names are looked up through
// fontconfig, with the Japanese system faces mapped to their metric-compatible IPA
// counterparts.
#include "X11Internal.h"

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

// Windows face names (also their full-width Japanese spellings) and the fonts that stand in
// for them with the same metrics.
std::string Normalized(const std::string& name) {
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // U+FF01..U+FF5E (full-width ASCII) is EF BC 81..EF BD 9E in UTF-8.
        if (c == 0xEF && i + 2 < name.size()) {
            auto b1 = static_cast<unsigned char>(name[i + 1]), b2 = static_cast<unsigned char>(name[i + 2]);
            unsigned code = 0xFF00u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if ((b1 == 0xBC || b1 == 0xBD) && code >= 0xFF01 && code <= 0xFF5E) {
                c = static_cast<unsigned char>(code - 0xFF01 + 0x21);
                i += 2;
            }
        } else if (c == 0xE3 && i + 2 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0x80 &&
                   static_cast<unsigned char>(name[i + 2]) == 0x80) {
            c = ' ';  // U+3000, the ideographic space
            i += 2;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c == ' ') continue;
        result += static_cast<char>(c);
    }
    return result;
}

const char* StandIn(const std::string& name) {
    static const std::map<std::string, const char*> standIns = {
        {"mspゴシック", "IPAPGothic"}, {"mspgothic", "IPAPGothic"},
        {"msゴシック", "IPAGothic"},   {"msgothic", "IPAGothic"},
        {"msuigothic", "IPAPGothic"},  {"msp明朝", "IPAPMincho"},
        {"mspmincho", "IPAPMincho"},   {"ms明朝", "IPAMincho"},
        {"msmincho", "IPAMincho"},
    };
    auto found = standIns.find(Normalized(name));
    return found == standIns.end() ? nullptr : found->second;
}

constexpr int ShiftJisCharset = 128;

XftFont* Open(const XftLibrary& xft, const Platform::Font& font, double pixelSize) {
    FcPattern* pattern = xft.PatternCreate();
    if (!font.Name.empty())
        xft.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
    if (const char* standIn = StandIn(font.Name))
        xft.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(standIn));
    if (font.Charset == ShiftJisCharset)
        xft.PatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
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
    // A negative height is the character height (the em), a positive one the cell height.
    int height = font.Height == 0 ? -12 : font.Height;
    XftFont* opened = Open(*xft, font, height < 0 ? -height : height);
    if (opened && height > 0 && opened->ascent + opened->descent > height) {
        double em = static_cast<double>(height) * height / (opened->ascent + opened->descent);
        if (XftFont* scaled = Open(*xft, font, em)) {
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
