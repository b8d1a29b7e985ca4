// Loading each display system's libraries with dlopen (x11/X11Libraries.cpp,
// wayland/client/WaylandClientLibrary.cpp, wayland/WaylandLibraries.cpp), without a display:
// every entry of a table is the library's own function of that name, and a missing library, or
// one without the functions, fills nothing, says which, and leaves nothing loaded.
#include <gtest/gtest.h>  // before the X headers, whose None and Bool macros it would meet

#include "platform/wayland/WaylandLibraries.h"
#include "platform/wayland/client/WaylandClientLibrary.h"
#include "platform/x11/X11Libraries.h"

#include <dlfcn.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* X11 = "libX11.so.6";
constexpr const char* Xext = "libXext.so.6";
constexpr const char* Client = "libwayland-client.so.0";
constexpr const char* Cursor = "libwayland-cursor.so.0";
constexpr const char* Xkb = "libxkbcommon.so.0";

// The name of the exported function at this address, "" when there is none.
std::string SymbolAt(const void* function) {
    Dl_info info{};
    if (function == nullptr || dladdr(function, &info) == 0 || info.dli_sname == nullptr) return "";
    return info.dli_sname;
}

bool Loaded(const char* name) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// Each entry of a table beside the name of the function it should hold.
using Entries = std::vector<std::pair<const void*, std::string>>;
#define PRISM_ENTRY(name) entries.emplace_back(reinterpret_cast<const void*>(table.name), #name);

Entries EntriesOf(const X11Backend::XlibFunctions& table) {
    Entries entries;
    PRISM_XLIB_FUNCTIONS(PRISM_ENTRY)
    PRISM_XEXT_FUNCTIONS(PRISM_ENTRY)
    entries.emplace_back(reinterpret_cast<const void*>(table._XGetRequest), "_XGetRequest");
    entries.emplace_back(reinterpret_cast<const void*>(table._XReply), "_XReply");
    entries.emplace_back(reinterpret_cast<const void*>(table._XRead), "_XRead");
    return entries;
}

Entries EntriesOf(const WaylandClient::Functions& table) {
    Entries entries;
    PRISM_WAYLAND_CLIENT_FUNCTIONS(PRISM_ENTRY)
    return entries;
}

Entries EntriesOf(const WaylandBackend::LibraryFunctions& table) {
    Entries entries;
    PRISM_WAYLAND_CURSOR_FUNCTIONS(PRISM_ENTRY)
    PRISM_XKBCOMMON_FUNCTIONS(PRISM_ENTRY)
    return entries;
}
#undef PRISM_ENTRY

// One load through one of the three loaders: its result, its error, and its table's entries.
struct Outcome {
    bool loaded = false;
    std::string error;
    Entries entries;
};

// Which loader, and the sonames it is given in place of the system's.
struct LoadCase {
    const char* what;
    const char* first;
    const char* second;  // nullptr for the one-library loader
    const char* said;    // what the error names; nullptr when the load succeeds
    std::vector<const char*> libraries;  // the system's libraries that loader reaches
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

Outcome Load(const LoadCase& c) {
    Outcome outcome;
    const std::string what = c.what;
    if (what.rfind("Xlib", 0) == 0) {
        X11Backend::XlibFunctions table;
        outcome.loaded = X11Backend::LoadXlibFrom(c.first, c.second, table, outcome.error);
        outcome.entries = EntriesOf(table);
    } else if (what.rfind("Client", 0) == 0) {
        WaylandClient::Functions table;
        outcome.loaded = WaylandClient::LoadFrom(c.first, table, outcome.error);
        outcome.entries = EntriesOf(table);
    } else {
        WaylandBackend::LibraryFunctions table;
        outcome.loaded = WaylandBackend::LoadLibrariesFrom(c.first, c.second, table, outcome.error);
        outcome.entries = EntriesOf(table);
    }
    return outcome;
}

class DisplayLibraries : public testing::TestWithParam<LoadCase> {};

// Each case runs in a process of its own, where nothing else loads these libraries.
TEST_P(DisplayLibraries, FillTheWholeTableOrNothing) {
    const LoadCase& c = GetParam();
    for (const char* library : c.libraries) ASSERT_FALSE(Loaded(library)) << library << " was loaded before";
    const Outcome outcome = Load(c);
    ASSERT_FALSE(outcome.entries.empty());
    if (c.said == nullptr) {
        ASSERT_TRUE(outcome.loaded) << outcome.error;
        for (const auto& [entry, name] : outcome.entries) EXPECT_EQ(SymbolAt(entry), name);
        for (const char* library : c.libraries) EXPECT_TRUE(Loaded(library)) << library;
        return;
    }
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.error.find(c.said), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << "not one line: " << outcome.error;
    for (const auto& [entry, name] : outcome.entries) EXPECT_EQ(entry, nullptr) << name << " was filled";
    for (const char* library : c.libraries) EXPECT_FALSE(Loaded(library)) << library << " stayed loaded";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLibraries,
    testing::Values(
        LoadCase{"XlibFound", X11, Xext, nullptr, {X11, Xext}},
        LoadCase{"XlibWithoutX11", "libprism-no-x11.so.6", Xext, "libprism-no-x11.so.6", {X11, Xext}},
        LoadCase{"XlibWithoutXext", X11, "libprism-no-xext.so.6", "libprism-no-xext.so.6", {X11, Xext}},
        // Libraries that load but are not what they were named: the C library has none of them.
        LoadCase{"XlibX11WithoutItsFunctions", "libc.so.6", Xext, "XAllocSizeHints", {X11, Xext}},
        LoadCase{"XlibXextWithoutItsFunctions", X11, "libc.so.6", "XShmAttach", {X11, Xext}},
        LoadCase{"ClientFound", Client, nullptr, nullptr, {Client}},
        LoadCase{"ClientMissing", "libprism-no-wayland.so.0", nullptr, "libprism-no-wayland.so.0", {Client}},
        LoadCase{"ClientWithoutItsFunctions", "libc.so.6", nullptr, "wl_display_connect", {Client}},
        LoadCase{"BackendFound", Cursor, Xkb, nullptr, {Cursor, Xkb, Client}},
        LoadCase{"BackendWithoutCursor", "libprism-no-cursor.so.0", Xkb, "libprism-no-cursor.so.0", {Cursor, Xkb, Client}},
        LoadCase{"BackendWithoutXkb", Cursor, "libprism-no-xkb.so.0", "libprism-no-xkb.so.0", {Cursor, Xkb, Client}},
        LoadCase{"BackendCursorWithoutItsFunctions", "libc.so.6", Xkb, "wl_cursor_theme_load", {Cursor, Xkb, Client}},
        LoadCase{"BackendXkbWithoutItsFunctions", Cursor, "libc.so.6", "xkb_context_new", {Cursor, Xkb, Client}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.what); });

}  // namespace
