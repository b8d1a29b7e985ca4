// Text without X: UTF-8 drawn with FreeType into the caller's 0x00RRGGBB buffer, in the face
// fontconfig gives for the Font (FontFaces.h), laid out and blended as the X11 backend's Xft
// text is, so a dialog looks the same on Wayland. FreeType and fontconfig are loaded on first
// use (FreeTypeLibrary.h).
#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PosixText {

// Platform::RenderText for a backend without X: draws `text` into `pixels` (width x height,
// rows top-down) with x, y the top left of the text's cell, and returns the advance; with
// pixels == nullptr it only measures. `scale` is the output's scale (1, or 2 at 200 %): the
// glyphs are drawn by the face opened at scale times the Font's size, so they are sharp, and
// placed where the text at 100 % places them, scaled, so the advance is exactly scale times
// the advance at 100 %. x, y, width, height and the advance are device pixels. The ink may
// reach outside the cell; it is clipped to the buffer. Without FreeType or fontconfig it
// measures 0 and draws nothing.
int RenderText(std::uint32_t* pixels, int width, int height, const Platform::Font& font, std::uint32_t color,
               int x, int y, const std::string& text, int scale);

// How a text is laid out, for the tests: which face each character's glyph comes from.
struct PlacedGlyph {
    char32_t Character = 0;
    std::string File;     // the font file of the face that has it
    unsigned Index = 0;   // its glyph in that face; 0 is the face's missing-glyph box
    int X = 0;            // where its pen position is, from the text's x
    int Advance = 0;
};
struct TextLayout {
    std::string File;     // the face fontconfig matched for the Font
    int Ascent = 0, Descent = 0;  // of that face: the baseline is Ascent below the cell's top
    std::vector<PlacedGlyph> Glyphs;
    int Advance = 0;
};
// Empty (no file) without FreeType or fontconfig.
TextLayout LayOut(const Platform::Font& font, const std::string& text, int scale);

}  // namespace PosixText
