// The functions of Xft and fontconfig that text needs, reached through dlopen. The full-screen
// saver draws no text, so neither library nor what they bring in (FreeType, libpng, zlib,
// expat) is loaded until the settings dialog, a message box or a hint first measures text.
#pragma once

#include <X11/Xft/Xft.h>

#include <memory>
#include <string>

namespace X11Backend {

struct XftLibrary {
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternAddDouble) PatternAddDouble;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::XftFontMatch) FontMatch;
    decltype(&::XftFontOpenPattern) FontOpenPattern;
    decltype(&::XftFontOpenName) FontOpenName;
    decltype(&::XftFontClose) FontClose;
    decltype(&::XftTextExtentsUtf8) TextExtentsUtf8;
    decltype(&::XftDrawCreate) DrawCreate;
    decltype(&::XftDrawDestroy) DrawDestroy;
    decltype(&::XftDrawStringUtf8) DrawStringUtf8;
    decltype(&::XftColorAllocValue) ColorAllocValue;
    decltype(&::XftColorFree) ColorFree;
};

// Loads the two libraries by these names and finds every function in them. When a library or
// a function is missing: nullptr, `error` says which, and nothing stays loaded. A table once
// made keeps its libraries loaded for the rest of the run.
std::unique_ptr<const XftLibrary> LoadXftLibrary(const char* xftName, const char* fontconfigName,
                                                 std::string& error);

// The system's libXft.so.2 and libfontconfig.so.1, loaded on the first call. When they cannot
// be loaded this says so once on stderr and stays nullptr: no font opens, text measures 0 and
// is not drawn, and a message box prints its text on stderr instead of showing it.
const XftLibrary* Xft();

}  // namespace X11Backend
