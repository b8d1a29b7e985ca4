// Presenting pixels into a window's buffer, and text drawn as plain glyph boxes: every
// character a filled block of the text's colour, blanks left empty. Enough to see where
// text went and in which colour; the tests read the recorded calls for the words. At a font
// scale above 1 the cell and the advance grow by it, but the box keeps its one-pixel margin in
// device pixels, as a sharp glyph would: text drawn at the scale is told apart from text
// drawn at 1 and enlarged.
#include <algorithm>
#include <cstdlib>

#include "HeadlessState.h"

namespace Headless {

void OnPresent(std::function<void(Platform::Handle)> hook) { S().presentHook = std::move(hook); }
const std::vector<TextCall>& TextCalls() { return S().textCalls; }

}  // namespace Headless

using Headless::S;

namespace {

// Copies one source rectangle into the window's buffer, clipped to the client area, whole rows;
// a row drawn for the first time starts as the background. All in device pixels.
void CopyInto(Headless::WindowState& w, const std::uint32_t* pixels, int stride, const Platform::Rect& source, int x,
              int y) {
    int cw = 0, ch = 0;
    Headless::DeviceClientSize(w.handle, cw, ch);
    // A window of a real screen's size gets all its rows with its first present, so later
    // frames allocate nothing here (the soak counts every allocation of the process); a huge
    // one keeps only the rows drawn into it.
    constexpr std::int64_t WholeWindowPixels = 16 * 1024 * 1024;
    if (w.rows.empty() && static_cast<std::int64_t>(cw) * ch <= WholeWindowPixels) {
        w.rowPixels.resize(static_cast<std::size_t>(ch));
        for (int row = 0; row < ch; ++row) {
            std::vector<std::uint32_t>& pixels = w.rows[row];
            pixels.assign(static_cast<std::size_t>(cw), w.request.Background);
            w.rowPixels[static_cast<std::size_t>(row)] = pixels.data();
        }
    }
    const int left = std::max(source.Left, source.Left - x);
    const int right = std::min(source.Right, source.Left + cw - x);
    const int top = std::max(source.Top, source.Top - y);
    const int bottom = std::min(source.Bottom, source.Top + ch - y);
    if (left >= right || top >= bottom) return;
    if (!w.rowPixels.empty()) {
        for (int sy = top; sy < bottom; ++sy)
            std::copy_n(pixels + static_cast<std::ptrdiff_t>(sy) * stride + left, right - left,
                        w.rowPixels[static_cast<std::size_t>(y + sy - source.Top)] + (x + left - source.Left));
        return;
    }
    // The rows follow one another: one search finds the first, and each next one is beside it.
    auto row = w.rows.lower_bound(y + top - source.Top);
    for (int sy = top; sy < bottom; ++sy, ++row) {
        const int windowRow = y + sy - source.Top;
        if (row == w.rows.end() || row->first != windowRow)
            row = w.rows.emplace_hint(row, windowRow, std::vector<std::uint32_t>(static_cast<std::size_t>(cw), w.request.Background));
        std::copy_n(pixels + static_cast<std::ptrdiff_t>(sy) * stride + left, right - left,
                    row->second.begin() + (x + left - source.Left));
    }
}

void Presented(Headless::WindowState& w) {
    ++w.presents;
    if (S().presentHook) S().presentHook(w.handle);
}

}  // namespace

// Plain memory: there is no display to share it with.
std::uint32_t* Platform::AllocatePixels(std::size_t count) {
    return static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
}

void Platform::FreePixels(std::uint32_t* pixels, std::size_t) { std::free(pixels); }

void Platform::PresentPixels(Handle window, const std::uint32_t* pixels, int stride, const Rect& source, int x, int y) {
    Headless::WindowState* w = Headless::Find(window);
    if (w == nullptr || w->destroyed) return;
    CopyInto(*w, pixels, stride, source, x, y);
    Presented(*w);
}

void Platform::PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride,
                                 const std::vector<Rect>& sources, int x, int y) {
    Headless::WindowState* w = Headless::Find(window);
    if (w == nullptr || w->destroyed) return;
    // Each rectangle lands where it would in a present of the whole buffer at (x, y).
    for (const Rect& source : sources) CopyInto(*w, pixels, stride, source, x + source.Left, y + source.Top);
    Presented(*w);
}

int Platform::RenderText(std::uint32_t* pixels, int width, int height, const Font& font, std::uint32_t color,
                         int x, int y, const std::string& text) {
    const int designed = font.Height < 0 ? -font.Height : font.Height;
    const int scale = std::max(font.Scale, 1);
    const int size = designed * scale;
    int pen = x;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Half-width for ASCII and half-width katakana (U+FF61..U+FF9F), full-width otherwise.
        bool narrow = length == 1;
        if (length == 3 && i + 2 < text.size()) {
            const unsigned code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            narrow = code >= 0xFF61 && code <= 0xFF9F;
        }
        const int advance = (narrow ? designed / 2 : designed) * scale;
        if (pixels != nullptr && lead != ' ')
            for (int gy = std::max(y + 1, 0); gy < std::min(y + size - 1, height); ++gy)
                for (int gx = std::max(pen, 0); gx < std::min(pen + advance - 1, width); ++gx)
                    pixels[static_cast<std::size_t>(gy) * width + gx] = color;
        pen += advance;
        i += length;
    }
    if (pixels != nullptr) S().textCalls.push_back({text, x, y, color, font});
    return pen - x;
}
