// Loading Xft and fontconfig on demand (platform/x11/X11XftLibrary.cpp), without X: each entry
// of the table is the library's own function of that name, and a missing library or function
// gives no table, says which, and leaves nothing loaded.
#include <gtest/gtest.h>  // before the X headers, whose None and Bool macros it would meet

#include "platform/x11/X11XftLibrary.h"

#include <dlfcn.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using X11Backend::LoadXftLibrary;
using X11Backend::XftLibrary;

namespace {

constexpr const char* SystemXft = "libXft.so.2";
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

TEST(XftLibrary, EachEntryIsTheFunctionOfItsName) {
    std::string error;
    auto xft = LoadXftLibrary(SystemXft, SystemFontconfig, error);
    ASSERT_NE(xft, nullptr) << error;
    const std::vector<std::pair<std::string, std::string>> entries = {
        {SymbolAt(xft->PatternCreate), "FcPatternCreate"},
        {SymbolAt(xft->PatternAddString), "FcPatternAddString"},
        {SymbolAt(xft->PatternAddDouble), "FcPatternAddDouble"},
        {SymbolAt(xft->PatternDestroy), "FcPatternDestroy"},
        {SymbolAt(xft->FontMatch), "XftFontMatch"},
        {SymbolAt(xft->FontOpenPattern), "XftFontOpenPattern"},
        {SymbolAt(xft->FontOpenName), "XftFontOpenName"},
        {SymbolAt(xft->FontClose), "XftFontClose"},
        {SymbolAt(xft->TextExtentsUtf8), "XftTextExtentsUtf8"},
        {SymbolAt(xft->DrawCreate), "XftDrawCreate"},
        {SymbolAt(xft->DrawDestroy), "XftDrawDestroy"},
        {SymbolAt(xft->DrawStringUtf8), "XftDrawStringUtf8"},
        {SymbolAt(xft->ColorAllocValue), "XftColorAllocValue"},
        {SymbolAt(xft->ColorFree), "XftColorFree"},
    };
    for (const auto& [found, expected] : entries) EXPECT_EQ(found, expected);
    EXPECT_TRUE(Loaded(SystemXft));
    EXPECT_TRUE(Loaded(SystemFontconfig));
}

// A pattern as the text code builds one, through the table: the functions take the arguments
// the table's types say.
TEST(XftLibrary, BuildsAPatternThroughTheTable) {
    std::string error;
    auto xft = LoadXftLibrary(SystemXft, SystemFontconfig, error);
    ASSERT_NE(xft, nullptr) << error;
    FcPattern* pattern = xft->PatternCreate();
    ASSERT_NE(pattern, nullptr);
    EXPECT_TRUE(xft->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAPGothic")));
    EXPECT_TRUE(xft->PatternAddDouble(pattern, FC_PIXEL_SIZE, 12.0));
    xft->PatternDestroy(pattern);
}

struct MissingCase {
    const char* what;
    const char* xftName;
    const char* fontconfigName;
    const char* said;  // what the error names
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.what; }

class XftLibraryMissing : public testing::TestWithParam<MissingCase> {};

TEST_P(XftLibraryMissing, GivesNoTableAndLeavesNothingLoaded) {
    const MissingCase& c = GetParam();
    std::string error;
    auto xft = LoadXftLibrary(c.xftName, c.fontconfigName, error);
    EXPECT_EQ(xft, nullptr);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // Each case runs in a process of its own, where nothing else loads Xft or fontconfig.
    EXPECT_FALSE(Loaded(SystemXft));
    EXPECT_FALSE(Loaded(SystemFontconfig));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XftLibraryMissing,
    testing::Values(MissingCase{"NoXft", "libprism-no-xft.so.2", SystemFontconfig, "libprism-no-xft.so.2"},
                    MissingCase{"NoFontconfig", SystemXft, "libprism-no-fontconfig.so.1", "libprism-no-fontconfig.so.1"},
                    // Libraries that load but are not what they were named: the C library has
                    // neither set of functions.
                    MissingCase{"XftWithoutItsFunctions", "libc.so.6", SystemFontconfig, "XftFontMatch"},
                    MissingCase{"FontconfigWithoutItsFunctions", SystemXft, "libc.so.6", "FcPatternCreate"}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.what); });

}  // namespace
