// The letters of "Prism Chorus", "BRIGHTLOOM" and "SOFTWARE". Lowercase letters use rows
// 2-6, capitals and ascenders all seven rows.
#include "Font.h"

#include <stdexcept>

namespace artwork {

namespace {

// Holds the letters' dot patterns, looks them up and turns them into text widths or joined
// strokes. FindGlyph searches the table from the start and returns a reference into it, which
// stays valid because the table is static. GlyphStrokes reads the dots through Dot, which treats
// everything outside the glyph as empty, so edge dots need no special case. A new entry needs
// seven strings of exactly the stated width, because columns are indexed up to that width without
// a look at the string's length.
const Glyph kGlyphs[] = {
    {' ', 3, {"...", "...", "...", "...", "...", "...", "..."}},
    {'A', 5, {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', 5, {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', 5, {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', 5, {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', 5, {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', 5, {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', 5, {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', 3, {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'L', 5, {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', 5, {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', 5, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', 5, {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', 5, {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', 5, {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'T', 5, {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'W', 5, {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'c', 4, {"....", "....", ".###", "#...", "#...", "#...", ".###"}},
    {'h', 4, {"#...", "#...", "#.#.", "##.#", "#..#", "#..#", "#..#"}},
    {'i', 1, {"#", ".", "#", "#", "#", "#", "#"}},
    {'m', 5, {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'o', 4, {"....", "....", ".##.", "#..#", "#..#", "#..#", ".##."}},
    {'r', 4, {"....", "....", "#.##", "##..", "#...", "#...", "#..."}},
    {'s', 4, {"....", "....", ".###", "#...", ".##.", "...#", "###."}},
    {'u', 4, {"....", "....", "#..#", "#..#", "#..#", "#.##", ".#.#"}},
};

// The range tests must come before the array access, as callers pass columns -1 and width and row
// 7.
bool Dot(const Glyph& glyph, int col, int row) {
    return col >= 0 && col < glyph.width && row >= 0 && row < kGlyphRows &&
           glyph.rows[row][col] == '#';
}

}  // namespace

// The match is exact, so case matters: 'A' is found but 'a' throws.
const Glyph& FindGlyph(char ch) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.ch == ch) return glyph;
    throw std::runtime_error(std::string("the font has no '") + ch + "'");
}

int TextColumns(const std::string& text) {
    int columns = 0;
    for (char ch : text) columns += FindGlyph(ch).width + 1;
    // The loop counts a gap after each letter, so the last one comes off: "Is" gives 4 + 5 - 1 =
    // 8. Empty text would otherwise yield -1.
    return text.empty() ? 0 : columns - 1;
}

std::vector<Stroke> GlyphStrokes(const Glyph& glyph) {
    std::vector<Stroke> strokes;
    for (int row = 0; row < kGlyphRows; ++row)
        for (int col = 0; col < glyph.width; ++col) {
            if (!Dot(glyph, col, row)) continue;
            const Vec2 here{float(col), float(row)};
            // A lone dot (the i's) is a stroke of length zero.
            strokes.push_back({here, here});
            // Looking only right and down meets each pair of neighbours once, from its left or
            // upper dot.
            if (Dot(glyph, col + 1, row)) strokes.push_back({here, {here.x + 1, here.y}});
            if (Dot(glyph, col, row + 1)) strokes.push_back({here, {here.x, here.y + 1}});
            for (int side : {-1, 1}) {
                // A diagonal is left out if either dot at the corner between the two is set. In
                // 'C', (1, 0) and (0, 1) have both corners empty and get a slanted stroke; in 'B'
                // the dot at (0, 0) already links them, so the corner stays square.
                const bool joined = Dot(glyph, col + side, row) || Dot(glyph, col, row + 1);
                if (Dot(glyph, col + side, row + 1) && !joined)
                    strokes.push_back({here, {here.x + side, here.y + 1}});
            }
        }
    return strokes;
}

}  // namespace artwork
