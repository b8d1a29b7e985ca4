// A hand-drawn 5x7 pixel font with just the letters the banner and the badge spell, and
// its conversion to smooth strokes for lettering drawn larger than one pixel per dot.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"

namespace artwork {

constexpr int kGlyphRows = 7;

struct Glyph {
    char ch;
    int width;                    // columns in use, at most 5
    const char* rows[kGlyphRows];  // '#' marks a dot, row 0 is the top
};

// Throws std::runtime_error for a letter the font does not have.
const Glyph& FindGlyph(char ch);

// Width of `text` in font columns with one empty column between letters.
int TextColumns(const std::string& text);

// The glyph as strokes between dot centres, in font units (dot (col, row) sits at
// (col, row)): neighbouring dots are joined, diagonal neighbours only where no straight
// path already joins them, which rounds the corners of the letters.
struct Stroke {
    Vec2 from, to;
};
std::vector<Stroke> GlyphStrokes(const Glyph& glyph);

}  // namespace artwork
