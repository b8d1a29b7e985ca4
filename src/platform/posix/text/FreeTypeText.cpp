// Text with FreeType: the glyphs of a Font opened as Xft opens it (FreeTypeFonts.cpp) go onto
// the pixels at their rounded advances, their grey coverage blended from the pixel under them
// to the colour as X's render extension blends Xft's glyphs on a 24-bit visual. The X11 dialog
// and the Wayland one then match pixel for pixel wherever the same face draws them.
#include "FreeTypeText.h"

#include "FreeTypeFonts.h"
#include "FreeTypeLibrary.h"

#include <algorithm>
#include <vector>

namespace PosixText {
namespace {

// a * b / 255, rounded, as X's render extension multiplies 8-bit values.
std::uint32_t Multiply(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// The colour over the pixel through a coverage: X's "over" with a solid colour and the
// glyph's grey as the mask, so the pixels come out as Xft's do on a 24-bit visual.
std::uint32_t Blend(std::uint32_t pixel, std::uint32_t color, std::uint32_t coverage) {
    if (coverage == 255) return color & 0xFFFFFF;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t mixed =
            Multiply((color >> shift) & 0xFF, coverage) + Multiply((pixel >> shift) & 0xFF, 255 - coverage);
        result |= std::min<std::uint32_t>(mixed, 255) << shift;
    }
    return result;
}

struct Placed {
    const Glyph* Image;
    int Left, Top;  // of its coverage in the buffer
};

// A run of glyphs as X's render extension draws Xft's: their coverage added up (at most 255)
// in one mask first, then the colour put on through it once, so where two glyphs' ink meets a
// pixel it takes their summed coverage rather than two blends one over the other.
void DrawRun(const std::vector<Placed>& run, std::uint32_t* pixels, int width, int height, std::uint32_t color) {
    int left = width, top = height, right = 0, bottom = 0;
    for (const Placed& glyph : run) {
        if (glyph.Image->Width == 0 || glyph.Image->Rows == 0) continue;
        left = std::min(left, std::max(0, glyph.Left));
        top = std::min(top, std::max(0, glyph.Top));
        right = std::max(right, std::min(width, glyph.Left + glyph.Image->Width));
        bottom = std::max(bottom, std::min(height, glyph.Top + glyph.Image->Rows));
    }
    if (right <= left || bottom <= top) return;
    const int maskWidth = right - left;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(bottom - top), 0);
    for (const Placed& glyph : run) {
        const Glyph& image = *glyph.Image;
        const int firstRow = std::max(top, glyph.Top), lastRow = std::min(bottom, glyph.Top + image.Rows);
        const int firstColumn = std::max(left, glyph.Left), lastColumn = std::min(right, glyph.Left + image.Width);
        for (int y = firstRow; y < lastRow; ++y) {
            const std::uint8_t* coverage = image.Coverage.data() + static_cast<std::ptrdiff_t>(y - glyph.Top) * image.Width;
            std::uint8_t* into = mask.data() + static_cast<std::ptrdiff_t>(y - top) * maskWidth;
            for (int x = firstColumn; x < lastColumn; ++x)
                into[x - left] = static_cast<std::uint8_t>(std::min(255, into[x - left] + coverage[x - glyph.Left]));
        }
    }
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* coverage = mask.data() + static_cast<std::ptrdiff_t>(y - top) * maskWidth;
        std::uint32_t* target = pixels + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = left; x < right; ++x)
            if (coverage[x - left] != 0) target[x] = Blend(target[x], color, coverage[x - left]);
    }
}

// The Font twice over at 200 %: where the glyphs go comes from its face at its own size, each
// advance and the ascent multiplied by the scale, and what they look like from its face at
// the scale's size. The dialog's layout (a caption centred on its button, the link's end) is
// then the same at every scale, only sharper: the face at twice the size rounds its own
// advances, and a long line of them would come out a few pixels longer or shorter than twice
// the line at 100 %.
struct Faces {
    OpenFont* Layout = nullptr;
    OpenFont* Ink = nullptr;
    int Scale = 1;
};

Faces FacesFor(const FreeTypeLibrary& ft, const Platform::Font& font, int scale) {
    Faces faces;
    faces.Scale = std::max(1, scale);
    faces.Layout = FontFor(ft, font, 1);
    faces.Ink = faces.Scale == 1 ? faces.Layout : FontFor(ft, font, faces.Scale);
    return faces;
}

}  // namespace

int RenderText(std::uint32_t* pixels, int width, int height, const Platform::Font& font, std::uint32_t color,
               int x, int y, const std::string& text, int scale) {
    const FreeTypeLibrary* ft = FreeType();
    if (ft == nullptr || text.empty()) return 0;
    const Faces faces = FacesFor(*ft, font, scale);
    if (faces.Layout == nullptr || faces.Ink == nullptr) return 0;
    const int baseline = y + faces.Layout->Primary.Ascent * faces.Scale;
    std::vector<Placed> run;
    int pen = x;
    for (char32_t character : Characters(*ft, text)) {
        if (pixels != nullptr) {
            const Glyph& image = GlyphFor(*ft, *faces.Ink, character);
            run.push_back(Placed{&image, pen + image.Left, baseline - image.Top});
        }
        pen += GlyphFor(*ft, *faces.Layout, character).Advance * faces.Scale;
    }
    if (pixels != nullptr) DrawRun(run, pixels, width, height, color);
    return pen - x;
}

TextLayout LayOut(const Platform::Font& font, const std::string& text, int scale) {
    TextLayout layout;
    const FreeTypeLibrary* ft = FreeType();
    if (ft == nullptr) return layout;
    const Faces faces = FacesFor(*ft, font, scale);
    if (faces.Layout == nullptr || faces.Ink == nullptr) return layout;
    layout.File = faces.Ink->Primary.File;
    layout.Ascent = faces.Layout->Primary.Ascent * faces.Scale;
    layout.Descent = faces.Layout->Primary.Descent * faces.Scale;
    for (char32_t character : Characters(*ft, text)) {
        const Glyph& ink = GlyphFor(*ft, *faces.Ink, character);
        const int advance = GlyphFor(*ft, *faces.Layout, character).Advance * faces.Scale;
        layout.Glyphs.push_back(PlacedGlyph{character, ink.From->File, ink.Index, layout.Advance, advance});
        layout.Advance += advance;
    }
    return layout;
}

}  // namespace PosixText
