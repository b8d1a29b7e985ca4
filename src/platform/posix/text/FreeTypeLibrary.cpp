// Loading FreeType and fontconfig on first use: dlopen by their sonames, then every function
// the text code calls. All or nothing, so a caller never meets a missing function.
#include "FreeTypeLibrary.h"

#include "platform/posix/LoadedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace PosixText {
namespace {

// The function type is deduced from the slot, whose type the table takes from the library's own
// header through decltype. The name is only a string, so a name paired with the wrong slot still
// compiles; check the two against each other when adding a line below.
template <typename Function>
bool Find(void* library, const char* name, Function& slot, std::string& error) {
    return Posix::FindFunction(library, name, slot, error);
}

void* Open(const char* name, std::string& error) { return Posix::OpenLibrary(name, error); }

// The && chain stops at the first lookup that fails, so the later slots stay null and no later
// lookup touches the error. A false result therefore means a half-filled table that must not be
// handed out.
bool FindFreeType(void* ft, FreeTypeLibrary& table, std::string& error) {
    return Find(ft, "FT_Init_FreeType", table.InitFreeType, error) &&
           Find(ft, "FT_New_Face", table.NewFace, error) &&
           Find(ft, "FT_Done_Face", table.DoneFace, error) &&
           Find(ft, "FT_Set_Char_Size", table.SetCharSize, error) &&
           Find(ft, "FT_Select_Size", table.SelectSize, error) &&
           Find(ft, "FT_Get_Char_Index", table.GetCharIndex, error) &&
           Find(ft, "FT_Load_Glyph", table.LoadGlyph, error) &&
           Find(ft, "FT_Render_Glyph", table.RenderGlyph, error);
}

// A function added to the table needs its line here or in FindFreeType as well: without one its
// slot stays null and loading still succeeds.
bool FindFontconfig(void* fc, FreeTypeLibrary& table, std::string& error) {
    return Find(fc, "FcPatternCreate", table.PatternCreate, error) &&
           Find(fc, "FcPatternDestroy", table.PatternDestroy, error) &&
           Find(fc, "FcPatternAddString", table.PatternAddString, error) &&
           Find(fc, "FcPatternAddDouble", table.PatternAddDouble, error) &&
           Find(fc, "FcPatternAddInteger", table.PatternAddInteger, error) &&
           Find(fc, "FcPatternAddBool", table.PatternAddBool, error) &&
           Find(fc, "FcPatternGet", table.PatternGet, error) &&
           Find(fc, "FcPatternGetString", table.PatternGetString, error) &&
           Find(fc, "FcPatternGetInteger", table.PatternGetInteger, error) &&
           Find(fc, "FcPatternGetDouble", table.PatternGetDouble, error) &&
           Find(fc, "FcPatternGetBool", table.PatternGetBool, error) &&
           Find(fc, "FcPatternGetCharSet", table.PatternGetCharSet, error) &&
           Find(fc, "FcCharSetHasChar", table.CharSetHasChar, error) &&
           Find(fc, "FcConfigSubstitute", table.ConfigSubstitute, error) &&
           Find(fc, "FcDefaultSubstitute", table.DefaultSubstitute, error) &&
           Find(fc, "FcFontMatch", table.FontMatch, error) &&
           Find(fc, "FcFontSort", table.FontSort, error) &&
           Find(fc, "FcFontRenderPrepare", table.FontRenderPrepare, error) &&
           Find(fc, "FcFontSetDestroy", table.FontSetDestroy, error) &&
           Find(fc, "FcUtf8ToUcs4", table.Utf8ToUcs4, error);
}

}  // namespace

std::unique_ptr<const FreeTypeLibrary> LoadFreeTypeLibrary(const char* freetypeName, const char* fontconfigName,
                                                           std::string& error) {
    void* ft = Open(freetypeName, error);
    // fontconfig is tried only once FreeType is open, so a failure of the first is not overwritten
    // by one of the second.
    void* fc = ft != nullptr ? Open(fontconfigName, error) : nullptr;
    // make_unique value-initialises the table, so every slot starts as a null pointer.
    auto table = std::make_unique<FreeTypeLibrary>();
    // A non-null fc implies a non-null ft, since fc is opened only after it; testing fc alone
    // covers both handles.
    const bool complete = fc != nullptr && FindFreeType(ft, *table, error) && FindFontconfig(fc, *table, error);
    if (!complete) {
        // Whichever handles were opened are given back, the later one first. The slots already
        // filled may then point into unloaded code, but the table dies with this return.
        if (fc != nullptr) dlclose(fc);
        if (ft != nullptr) dlclose(ft);
        return nullptr;
    }
    // Never unloaded: faces, patterns and fontconfig's caches live until the end of the run.
    return table;
}

const FreeTypeLibrary* FreeType() {
    // The initialiser runs once, even when several threads make the first call together. A failure
    // is kept like a success: later calls return the same nullptr without trying again.
    static const FreeTypeLibrary* const table = [] {
        std::string error;
        auto loaded = LoadFreeTypeLibrary("libfreetype.so.6", "libfontconfig.so.1", error);
        if (!loaded) std::fprintf(stderr, "prism-chorus: no text can be drawn: %s\n", error.c_str());
        // Ownership is given up on purpose, so no destructor frees the table at exit and the
        // pointer stays good for static objects torn down late. After a failed load, release()
        // yields nullptr.
        return loaded.release();
    }();
    return table;
}

}  // namespace PosixText
