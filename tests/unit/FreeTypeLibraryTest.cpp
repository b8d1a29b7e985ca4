// Loading FreeType and fontconfig on demand (platform/posix/text/FreeTypeLibrary.cpp): each entry of
// the table is the library's own function of that name, and a missing library or function
// gives no table, says which, and leaves nothing loaded. This program links neither library.
#include "platform/posix/text/FreeTypeLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using PosixText::FreeTypeLibrary;
using PosixText::LoadFreeTypeLibrary;

namespace {

constexpr const char* SystemFreeType = "libfreetype.so.6";
constexpr const char* SystemFontconfig = "libfontconfig.so.1";

// The name of the exported function at this address, "" when there is none.
template <typename Function>
std::string SymbolAt(Function function) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(function), &info) == 0 || info.dli_sname == nullptr) return "";
    return info.dli_sname;
}

bool Loaded(const char* name) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST(FreeTypeLibrary, EachEntryIsTheFunctionOfItsName) {
    std::string error;
    auto ft = LoadFreeTypeLibrary(SystemFreeType, SystemFontconfig, error);
    ASSERT_NE(ft, nullptr) << error;
    const std::vector<std::pair<std::string, std::string>> entries = {
        {SymbolAt(ft->InitFreeType), "FT_Init_FreeType"},
        {SymbolAt(ft->NewFace), "FT_New_Face"},
        {SymbolAt(ft->DoneFace), "FT_Done_Face"},
        {SymbolAt(ft->SetCharSize), "FT_Set_Char_Size"},
        {SymbolAt(ft->SelectSize), "FT_Select_Size"},
        {SymbolAt(ft->GetCharIndex), "FT_Get_Char_Index"},
        {SymbolAt(ft->LoadGlyph), "FT_Load_Glyph"},
        {SymbolAt(ft->RenderGlyph), "FT_Render_Glyph"},
        {SymbolAt(ft->PatternCreate), "FcPatternCreate"},
        {SymbolAt(ft->PatternDestroy), "FcPatternDestroy"},
        {SymbolAt(ft->PatternAddString), "FcPatternAddString"},
        {SymbolAt(ft->PatternAddDouble), "FcPatternAddDouble"},
        {SymbolAt(ft->PatternAddInteger), "FcPatternAddInteger"},
        {SymbolAt(ft->PatternAddBool), "FcPatternAddBool"},
        {SymbolAt(ft->PatternGet), "FcPatternGet"},
        {SymbolAt(ft->PatternGetString), "FcPatternGetString"},
        {SymbolAt(ft->PatternGetInteger), "FcPatternGetInteger"},
        {SymbolAt(ft->PatternGetDouble), "FcPatternGetDouble"},
        {SymbolAt(ft->PatternGetBool), "FcPatternGetBool"},
        {SymbolAt(ft->PatternGetCharSet), "FcPatternGetCharSet"},
        {SymbolAt(ft->CharSetHasChar), "FcCharSetHasChar"},
        {SymbolAt(ft->ConfigSubstitute), "FcConfigSubstitute"},
        {SymbolAt(ft->DefaultSubstitute), "FcDefaultSubstitute"},
        {SymbolAt(ft->FontMatch), "FcFontMatch"},
        {SymbolAt(ft->FontSort), "FcFontSort"},
        {SymbolAt(ft->FontRenderPrepare), "FcFontRenderPrepare"},
        {SymbolAt(ft->FontSetDestroy), "FcFontSetDestroy"},
        {SymbolAt(ft->Utf8ToUcs4), "FcUtf8ToUcs4"},
    };
    for (const auto& [found, expected] : entries) EXPECT_EQ(found, expected);
    EXPECT_TRUE(Loaded(SystemFreeType));
    EXPECT_TRUE(Loaded(SystemFontconfig));
}

// A face found and opened as the text code does, through the table: the functions take the
// arguments the table's types say.
TEST(FreeTypeLibrary, FindsAndOpensAFaceThroughTheTable) {
    std::string error;
    auto ft = LoadFreeTypeLibrary(SystemFreeType, SystemFontconfig, error);
    ASSERT_NE(ft, nullptr) << error;
    FcPattern* pattern = ft->PatternCreate();
    ASSERT_NE(pattern, nullptr);
    EXPECT_TRUE(ft->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAPGothic")));
    EXPECT_TRUE(ft->PatternAddDouble(pattern, FC_PIXEL_SIZE, 12.0));
    EXPECT_TRUE(ft->ConfigSubstitute(nullptr, pattern, FcMatchPattern));
    ft->DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = ft->FontMatch(nullptr, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* file = nullptr;
    ASSERT_EQ(ft->PatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
    static FT_Library library = nullptr;  // kept, as the text code keeps its own
    if (library == nullptr) {
        ASSERT_EQ(ft->InitFreeType(&library), 0);
    }
    FT_Face face = nullptr;
    ASSERT_EQ(ft->NewFace(library, reinterpret_cast<const char*>(file), 0, &face), 0) << file;
    EXPECT_EQ(ft->SetCharSize(face, 12 * 64, 12 * 64, 0, 0), 0);
    const FT_UInt index = ft->GetCharIndex(face, 0x8A2D);  // 設
    EXPECT_NE(index, 0u) << file << " has no 設: is fonts-ipafont-gothic installed?";
    EXPECT_EQ(ft->LoadGlyph(face, index, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(ft->RenderGlyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    EXPECT_GT(face->glyph->bitmap.rows, 0u);
    ft->DoneFace(face);
    ft->PatternDestroy(match);
    ft->PatternDestroy(pattern);
}

struct MissingCase {
    const char* what;
    const char* freetypeName;
    const char* fontconfigName;
    const char* said;  // what the error names
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.what; }

class FreeTypeLibraryMissing : public testing::TestWithParam<MissingCase> {};

TEST_P(FreeTypeLibraryMissing, GivesNoTableAndLeavesNothingLoaded) {
    const MissingCase& c = GetParam();
    std::string error;
    auto ft = LoadFreeTypeLibrary(c.freetypeName, c.fontconfigName, error);
    EXPECT_EQ(ft, nullptr);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // Each case runs in a process of its own, where nothing else loads FreeType or fontconfig.
    EXPECT_FALSE(Loaded(SystemFreeType));
    EXPECT_FALSE(Loaded(SystemFontconfig));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeTypeLibraryMissing,
    testing::Values(
        MissingCase{"NoFreeType", "libprism-no-freetype.so.6", SystemFontconfig, "libprism-no-freetype.so.6"},
        MissingCase{"NoFontconfig", SystemFreeType, "libprism-no-fontconfig.so.1", "libprism-no-fontconfig.so.1"},
        // Libraries that load but are not what they were named: the C library has neither set
        // of functions.
        MissingCase{"FreeTypeWithoutItsFunctions", "libc.so.6", SystemFontconfig, "FT_Init_FreeType"},
        MissingCase{"FontconfigWithoutItsFunctions", SystemFreeType, "libc.so.6", "FcPatternCreate"}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.what); });

}  // namespace
