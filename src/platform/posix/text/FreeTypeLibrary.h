// The functions of FreeType and fontconfig that text needs without X, reached through dlopen.
// The full-screen saver draws no text, so neither library nor what they bring in (libpng,
// zlib, brotli, expat) is loaded until a dialog, a message box or a hint first measures text.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace PosixText {

struct FreeTypeLibrary {
    // FreeType
    decltype(&::FT_Init_FreeType) InitFreeType;
    decltype(&::FT_New_Face) NewFace;
    decltype(&::FT_Done_Face) DoneFace;
    decltype(&::FT_Set_Char_Size) SetCharSize;
    decltype(&::FT_Select_Size) SelectSize;
    decltype(&::FT_Get_Char_Index) GetCharIndex;
    decltype(&::FT_Load_Glyph) LoadGlyph;
    decltype(&::FT_Render_Glyph) RenderGlyph;
    // fontconfig
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternAddDouble) PatternAddDouble;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddBool) PatternAddBool;
    decltype(&::FcPatternGet) PatternGet;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcPatternGetDouble) PatternGetDouble;
    decltype(&::FcPatternGetBool) PatternGetBool;
    decltype(&::FcPatternGetCharSet) PatternGetCharSet;
    decltype(&::FcCharSetHasChar) CharSetHasChar;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcFontSort) FontSort;
    decltype(&::FcFontRenderPrepare) FontRenderPrepare;
    decltype(&::FcFontSetDestroy) FontSetDestroy;
    decltype(&::FcUtf8ToUcs4) Utf8ToUcs4;
};

// Loads the two libraries by these names and finds every function in them. When a library or
// a function is missing: nullptr, `error` says which, and nothing stays loaded. A table once
// made keeps its libraries loaded for the rest of the run.
std::unique_ptr<const FreeTypeLibrary> LoadFreeTypeLibrary(const char* freetypeName, const char* fontconfigName,
                                                           std::string& error);

// The system's libfreetype.so.6 and libfontconfig.so.1, loaded on the first call. When they
// cannot be loaded this says so once on stderr and stays nullptr: no font opens, text
// measures 0 and is not drawn.
const FreeTypeLibrary* FreeType();

}  // namespace PosixText
