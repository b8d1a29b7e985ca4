// Which installed face a Windows font asks for, and at what size: one answer for both Linux
// text renderers (Xft on X11, FreeType on Wayland), so the dialog picks the same face on both.
// Plain C++: the renderers put the answer into a fontconfig pattern of their own.
#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

namespace FontFaces {

constexpr int ShiftJisCharset = 128;
// A Font with height 0 asks for the system's default: 12 pixels to the em, as the dialog's.
constexpr int DefaultHeight = -12;
// What opens when nothing matches the request (an empty font folder): fontconfig's own choice.
constexpr const char* FallbackFamily = "sans-serif";
constexpr int FallbackPixelSize = 12;

// A face name without what Windows ignores in it: case, blanks (also the ideographic blank)
// and the full-width spelling of ASCII ("ＭＳ Ｐゴシック" is "mspゴシック").
std::string Normalized(const std::string& name);

// The installed face with the same metrics as a Windows face name (the IPA faces for the
// Japanese system faces), nullptr when there is none.
const char* StandIn(const std::string& name);

// What a fontconfig pattern for a Font holds.
struct FaceRequest {
    std::vector<std::string> Families;  // in order: the name as given, then its stand-in
    std::string Language;               // "ja" for the Shift-JIS charset, else empty
    double PixelSize = 0;               // the em in device pixels to open first
    int CellHeight = 0;                 // > 0: ascent and descent together must fit in this
};

// The request for a Font drawn at `scale` device pixels per pixel (2 on a 200 % output). A
// negative height is the character height (the em), a positive one the cell height: the face
// opens at that size first and is refitted (RefitPixelSize) when it comes out taller.
FaceRequest RequestFor(const Platform::Font& font, int scale = 1);

// The em to open the face at again when, opened at request.PixelSize, its ascent and descent
// overflow the cell asked for; 0 when it fits or no cell was asked for.
double RefitPixelSize(const FaceRequest& request, int ascent, int descent);

}  // namespace FontFaces
