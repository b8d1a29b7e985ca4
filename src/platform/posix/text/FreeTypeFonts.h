// A Font opened with FreeType as Xft opens it, and its glyphs: what FreeTypeText.cpp lays out
// and draws. Only the files of the Wayland text include it (and nothing outside posix/).
#pragma once

#include "FreeTypeLibrary.h"
#include "platform/Platform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace PosixText {

// One face at one size, with the options fontconfig gave it.
struct Face {
    FT_Face Handle = nullptr;
    std::string File;
    FT_Int32 LoadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode Mode = FT_RENDER_MODE_NORMAL;
    int Ascent = 0, Descent = 0;
    int FixedAdvance = 0;  // > 0: a monospaced face, whose every glyph advances this much
};

// A glyph of a face, with its coverage rendered.
struct Glyph {
    const Face* From = nullptr;
    FT_UInt Index = 0;
    int Advance = 0;
    int Left = 0, Top = 0, Width = 0, Rows = 0;  // the coverage's place from the pen, y up
    std::vector<std::uint8_t> Coverage;           // 0..255, Width x Rows
};

// A Font at one size: its own face, the faces opened for characters it lacks, and its glyphs.
struct OpenFont {
    FcPattern* Request = nullptr;  // as fontconfig completed it: what the fallbacks are sorted by
    Face Primary;
    bool SortDone = false;
    FcFontSet* Sorted = nullptr;
    std::map<int, std::unique_ptr<Face>> Fallbacks;  // by place in Sorted; nullptr: would not open
    std::unordered_map<char32_t, Glyph> Glyphs;
};

// The Font opened at `scale` times its size, kept for the rest of the run; nullptr when not even
// fontconfig's default face opens.
OpenFont* FontFor(const FreeTypeLibrary& ft, const Platform::Font& font, int scale);

// The glyph for a character: from the Font's face, else from the nearest face that has it,
// else the face's missing-glyph box. Loaded and rendered once, then kept.
const Glyph& GlyphFor(const FreeTypeLibrary& ft, OpenFont& font, char32_t character);

// The characters of UTF-8 text up to its first malformed sequence, where Xft stops as well.
std::u32string Characters(const FreeTypeLibrary& ft, const std::string& text);

}  // namespace PosixText
