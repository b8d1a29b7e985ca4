// Loading Xft and fontconfig on first use: dlopen by their sonames, then every function the
// text code calls. All or nothing, so a caller never meets a missing function.
#include "X11XftLibrary.h"

#include "platform/posix/LoadedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace X11Backend {
namespace {

// Function is deduced from the table member passed as slot, so the lookups below need not spell
// out a pointer type.
template <typename Function>
bool Find(void* library, const char* name, Function& slot, std::string& error) {
    return Posix::FindFunction(library, name, slot, error);
}

void* Open(const char* name, std::string& error) { return Posix::OpenLibrary(name, error); }

}  // namespace

std::unique_ptr<const XftLibrary> LoadXftLibrary(const char* xftName, const char* fontconfigName,
                                                 std::string& error) {
    void* xft = Open(xftName, error);
    // Fontconfig is tried only once Xft is open, so a non-null fc implies a non-null xft, and a
    // failure to open Xft is not followed by a second one.
    void* fc = xft != nullptr ? Open(fontconfigName, error) : nullptr;
    auto table = std::make_unique<XftLibrary>();
    // The chain stops at the first failure, so error tells of that one. If XftFontMatch is
    // missing, the four Fc slots are already filled, XftFontOpenPattern is not looked up, and the
    // table is dropped.
    const bool complete = fc != nullptr &&
                          Find(fc, "FcPatternCreate", table->PatternCreate, error) &&
                          Find(fc, "FcPatternAddString", table->PatternAddString, error) &&
                          Find(fc, "FcPatternAddDouble", table->PatternAddDouble, error) &&
                          Find(fc, "FcPatternDestroy", table->PatternDestroy, error) &&
                          Find(xft, "XftFontMatch", table->FontMatch, error) &&
                          Find(xft, "XftFontOpenPattern", table->FontOpenPattern, error) &&
                          Find(xft, "XftFontOpenName", table->FontOpenName, error) &&
                          Find(xft, "XftFontClose", table->FontClose, error) &&
                          Find(xft, "XftTextExtentsUtf8", table->TextExtentsUtf8, error) &&
                          Find(xft, "XftDrawCreate", table->DrawCreate, error) &&
                          Find(xft, "XftDrawDestroy", table->DrawDestroy, error) &&
                          Find(xft, "XftDrawStringUtf8", table->DrawStringUtf8, error) &&
                          Find(xft, "XftColorAllocValue", table->ColorAllocValue, error) &&
                          Find(xft, "XftColorFree", table->ColorFree, error);
    if (!complete) {
        // Either handle can be null here: both when Xft did not open, fc alone when fontconfig did
        // not.
        if (fc != nullptr) dlclose(fc);
        if (xft != nullptr) dlclose(xft);
        return nullptr;
    }
    // Never unloaded: fonts, patterns and fontconfig's caches live until the end of the run.
    return table;
}

const XftLibrary* Xft() {
    // The initializer runs once, even if threads race to the first call. A null result is kept
    // too, so a failed load is not tried again.
    static const XftLibrary* const table = [] {
        std::string error;
        auto loaded = LoadXftLibrary("libXft.so.2", "libfontconfig.so.1", error);
        if (!loaded) std::fprintf(stderr, "prism-chorus: no text can be drawn: %s\n", error.c_str());
        // Ownership is given up on purpose: with no destructor to free the table at exit, the
        // pointer stays valid for code that runs late. After a failure, release() yields nullptr.
        return loaded.release();
    }();
    return table;
}

}  // namespace X11Backend
