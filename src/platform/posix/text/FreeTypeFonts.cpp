// Fonts opened with FreeType as Xft opens them: the pattern completed as XftFontMatch completes
// it, the match's rendering options turned into FreeType's load flags as Xft turns them, the
// size and metrics rounded as Xft rounds them; and glyphs, from the Font's face or, where it
// lacks one, from the nearest face fontconfig offers that has it.
#include "FreeTypeFonts.h"

#include "FontFaces.h"

#include <algorithm>
#include <cstdlib>

namespace PosixText {
namespace {

FT_Library Library(const FreeTypeLibrary& ft) {
    static const FT_Library library = [&ft] {
        FT_Library made = nullptr;
        return ft.InitFreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// ---- a face at one size, opened as Xft opens it --------------------------------------------

bool BoolOf(const FreeTypeLibrary& ft, FcPattern* pattern, const char* name, bool otherwise) {
    FcBool value = FcFalse;
    return ft.PatternGetBool(pattern, name, 0, &value) == FcResultMatch ? value != FcFalse : otherwise;
}
int IntegerOf(const FreeTypeLibrary& ft, FcPattern* pattern, const char* name, int otherwise) {
    int value = 0;
    return ft.PatternGetInteger(pattern, name, 0, &value) == FcResultMatch ? value : otherwise;
}
double DoubleOf(const FreeTypeLibrary& ft, FcPattern* pattern, const char* name, double otherwise) {
    double value = 0;
    return ft.PatternGetDouble(pattern, name, 0, &value) == FcResultMatch ? value : otherwise;
}

// A face without outlines offers a few sizes; the one nearest the size asked for is taken.
bool SelectNearestStrike(const FreeTypeLibrary& ft, FT_Face face, FT_F26Dot6 ysize) {
    if (face->num_fixed_sizes <= 0) return false;
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].y_ppem - ysize) < std::abs(face->available_sizes[best].y_ppem - ysize))
            best = i;
    return ft.SelectSize(face, best) == 0;
}

// Opens the face a prepared pattern names (file, index, pixel size) with the pattern's
// rendering options read as Xft reads them, so a glyph gets the same hinting, the same
// rounded advance and the same coverage as in the X11 dialog. Two things Xft would honour are
// left out: a sub-pixel order (the output's is unknown here, so coverage stays grey, as Xft's
// is on a server that reports none) and a synthetic slant or bold, which no Font asks for.
bool OpenFace(const FreeTypeLibrary& ft, FcPattern* pattern, Face& face) {
    FcChar8* file = nullptr;
    if (ft.PatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return false;
    const double pixelSize = DoubleOf(ft, pattern, FC_PIXEL_SIZE, 0);
    if (pixelSize <= 0 || Library(ft) == nullptr) return false;
    FT_Face handle = nullptr;
    if (ft.NewFace(Library(ft), reinterpret_cast<const char*>(file), IntegerOf(ft, pattern, FC_INDEX, 0), &handle) != 0)
        return false;
    // The size in 26.6 fixed point, cut off rather than rounded, as Xft sets it.
    const auto ysize = static_cast<FT_F26Dot6>(pixelSize * 64.0);
    const auto xsize = static_cast<FT_F26Dot6>(pixelSize * DoubleOf(ft, pattern, FC_ASPECT, 1.0) * 64.0);
    const bool scalable = FT_IS_SCALABLE(handle);
    if (!(scalable ? ft.SetCharSize(handle, xsize, ysize, 0, 0) == 0 : SelectNearestStrike(ft, handle, ysize))) {
        ft.DoneFace(handle);
        return false;
    }

    const bool antialias = scalable && BoolOf(ft, pattern, FC_ANTIALIAS, true);
    const bool hinting = BoolOf(ft, pattern, FC_HINTING, true);
    const int hintStyle = IntegerOf(ft, pattern, FC_HINT_STYLE, FC_HINT_FULL);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (antialias && !BoolOf(ft, pattern, FC_EMBEDDED_BITMAP, false)) flags |= FT_LOAD_NO_BITMAP;
    if (!hinting || hintStyle == FC_HINT_NONE) flags |= FT_LOAD_NO_HINTING;
    if (!antialias) flags |= FT_LOAD_TARGET_MONO;
    else if (hintStyle > FC_HINT_NONE && hintStyle < FC_HINT_FULL) flags |= FT_LOAD_TARGET_LIGHT;
    if (BoolOf(ft, pattern, FC_AUTOHINT, false)) flags |= FT_LOAD_FORCE_AUTOHINT;
    if (!BoolOf(ft, pattern, FC_GLOBAL_ADVANCE, true)) flags |= FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;

    face.Handle = handle;
    face.File = reinterpret_cast<const char*>(file);
    face.LoadFlags = flags;
    face.Mode = antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    // Whole pixels, the ascent cut down and the descent rounded up, as Xft's font reports them.
    face.Ascent = static_cast<int>(handle->size->metrics.ascender >> 6);
    face.Descent = static_cast<int>(-(handle->size->metrics.descender >> 6));
    if (IntegerOf(ft, pattern, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO) {
        const int charWidth = IntegerOf(ft, pattern, FC_CHAR_WIDTH, 0);
        face.FixedAdvance = charWidth > 0 ? charWidth : static_cast<int>(handle->size->metrics.max_advance >> 6);
    }
    return true;
}

// ---- a Font: its face, the faces that stand in for missing glyphs, its glyphs --------------

void AddBoolIfAbsent(const FreeTypeLibrary& ft, FcPattern* pattern, const char* name, bool value) {
    FcValue present;
    if (ft.PatternGet(pattern, name, 0, &present) == FcResultNoMatch) ft.PatternAddBool(pattern, name, value);
}
void AddIntegerIfAbsent(const FreeTypeLibrary& ft, FcPattern* pattern, const char* name, int value) {
    FcValue present;
    if (ft.PatternGet(pattern, name, 0, &present) == FcResultNoMatch) ft.PatternAddInteger(pattern, name, value);
}

// The pattern as XftFontMatch completes it before matching: the configuration's rules first,
// then Xft's own defaults for what neither the pattern nor the configuration says (with no X
// resources to read, those are Xft's built-in ones), then fontconfig's.
std::unique_ptr<OpenFont> OpenAt(const FreeTypeLibrary& ft, const std::vector<std::string>& families,
                                 const std::string& language, double pixelSize) {
    FcPattern* pattern = ft.PatternCreate();
    if (pattern == nullptr) return nullptr;
    for (const std::string& family : families)
        ft.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!language.empty()) ft.PatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    ft.PatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    ft.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
    AddBoolIfAbsent(ft, pattern, FC_ANTIALIAS, true);
    AddBoolIfAbsent(ft, pattern, FC_EMBOLDEN, false);
    AddBoolIfAbsent(ft, pattern, FC_HINTING, true);
    AddIntegerIfAbsent(ft, pattern, FC_HINT_STYLE, FC_HINT_FULL);
    AddBoolIfAbsent(ft, pattern, FC_AUTOHINT, false);
    AddIntegerIfAbsent(ft, pattern, FC_RGBA, FC_RGBA_UNKNOWN);
    AddBoolIfAbsent(ft, pattern, FC_MINSPACE, false);
    ft.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = ft.FontMatch(nullptr, pattern, &result);
    auto font = std::make_unique<OpenFont>();
    const bool opened = match != nullptr && OpenFace(ft, match, font->Primary);
    if (match != nullptr) ft.PatternDestroy(match);
    if (!opened) {
        ft.PatternDestroy(pattern);
        return nullptr;
    }
    font->Request = pattern;
    return font;
}

void Close(const FreeTypeLibrary& ft, std::unique_ptr<OpenFont> font) {
    // Only a font that was never handed out is closed: one that had to be refitted.
    ft.DoneFace(font->Primary.Handle);
    ft.PatternDestroy(font->Request);
}

// The face for a character the Font's own face lacks: the first in fontconfig's list of faces
// sorted by nearness to the request that has it, opened at the request's size and options.
// Xft's calls for one font (XftDrawStringUtf8) draw the face's missing-glyph box there instead;
// the X11 dialog only shows words its face has, so the two agree on its texts, and where they
// would not, a letter from a near face says more than a box.
const Face* FallbackFor(const FreeTypeLibrary& ft, OpenFont& font, char32_t character, FT_UInt& index) {
    if (!font.SortDone) {
        font.SortDone = true;
        FcResult result = FcResultNoMatch;
        font.Sorted = ft.FontSort(nullptr, font.Request, FcTrue, nullptr, &result);
    }
    if (font.Sorted == nullptr) return nullptr;
    for (int i = 0; i < font.Sorted->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (ft.PatternGetCharSet(font.Sorted->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !ft.CharSetHasChar(characters, character))
            continue;
        auto slot = font.Fallbacks.find(i);
        if (slot == font.Fallbacks.end()) {
            std::unique_ptr<Face> face;
            if (FcPattern* prepared = ft.FontRenderPrepare(nullptr, font.Request, font.Sorted->fonts[i])) {
                face = std::make_unique<Face>();
                if (!OpenFace(ft, prepared, *face)) face.reset();
                ft.PatternDestroy(prepared);
            }
            slot = font.Fallbacks.emplace(i, std::move(face)).first;
        }
        if (slot->second == nullptr) continue;
        index = ft.GetCharIndex(slot->second->Handle, character);
        if (index != 0) return slot->second.get();
    }
    return nullptr;
}

void TakeCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Rows = static_cast<int>(bitmap.rows);
    glyph.Coverage.assign(static_cast<std::size_t>(glyph.Width) * static_cast<std::size_t>(glyph.Rows), 0);
    for (int row = 0; row < glyph.Rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::uint8_t* out = glyph.Coverage.data() + static_cast<std::ptrdiff_t>(row) * glyph.Width;
        for (int column = 0; column < glyph.Width; ++column) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[column] = line[column];
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                out[column] = (line[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
        }
    }
}

}  // namespace

OpenFont* FontFor(const FreeTypeLibrary& ft, const Platform::Font& font, int scale) {
    static auto* fonts = new std::map<std::string, std::unique_ptr<OpenFont>>;
    const std::string key = font.Name + '\n' + std::to_string(font.Height) + '\n' + std::to_string(font.Charset) +
                            '\n' + std::to_string(scale);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second.get();
    const FontFaces::FaceRequest request = FontFaces::RequestFor(font, scale);
    auto opened = OpenAt(ft, request.Families, request.Language, request.PixelSize);
    if (double em = opened ? FontFaces::RefitPixelSize(request, opened->Primary.Ascent, opened->Primary.Descent) : 0;
        em > 0) {
        if (auto refitted = OpenAt(ft, request.Families, request.Language, em)) {
            Close(ft, std::move(opened));
            opened = std::move(refitted);
        }
    }
    if (!opened) opened = OpenAt(ft, {FontFaces::FallbackFamily}, "", FontFaces::FallbackPixelSize * scale);
    return fonts->emplace(key, std::move(opened)).first->second.get();
}

const Glyph& GlyphFor(const FreeTypeLibrary& ft, OpenFont& font, char32_t character) {
    auto found = font.Glyphs.find(character);
    if (found != font.Glyphs.end()) return found->second;
    Glyph glyph;
    glyph.From = &font.Primary;
    glyph.Index = ft.GetCharIndex(font.Primary.Handle, character);
    if (glyph.Index == 0) {
        FT_UInt index = 0;
        if (const Face* fallback = FallbackFor(ft, font, character, index)) {
            glyph.From = fallback;
            glyph.Index = index;
        }
    }
    // No face has it: the Font's own face's missing-glyph box, index 0, as Xft draws.
    const Face& face = *glyph.From;
    FT_GlyphSlot slot = face.Handle->glyph;
    if (ft.LoadGlyph(face.Handle, glyph.Index, face.LoadFlags) == 0) {
        glyph.Advance = face.FixedAdvance > 0 ? face.FixedAdvance : static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format == FT_GLYPH_FORMAT_BITMAP || ft.RenderGlyph(slot, face.Mode) == 0) {
            glyph.Left = slot->bitmap_left;
            glyph.Top = slot->bitmap_top;
            TakeCoverage(slot->bitmap, glyph);
        }
    }
    return font.Glyphs.emplace(character, std::move(glyph)).first->second;
}

std::u32string Characters(const FreeTypeLibrary& ft, const std::string& text) {
    std::u32string characters;
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    int left = static_cast<int>(text.size());
    while (left > 0) {
        FcChar32 character = 0;
        const int used = ft.Utf8ToUcs4(bytes, &character, left);
        if (used <= 0) break;
        characters += static_cast<char32_t>(character);
        bytes += used;
        left -= used;
    }
    return characters;
}

}  // namespace PosixText
