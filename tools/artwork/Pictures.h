// The pictures besides the note sheets: the title banner, the maker's badge and the icon.
#pragma once

#include "FileFormats.h"
#include "Image.h"

namespace artwork {

IndexedImage MakeBanner();  // 250x50, "Prism Chorus" and an eighth note
IndexedImage MakeBadge();   // 88x31, the maker's name over its line of trade
Bytes MakeIconFile();       // the whole .ico: 32x32 16-colour, 48x48 and 256x256 32-bit
RgbaImage MakeIconImage(int size);  // the icon's smooth picture, for the Linux desktop

}  // namespace artwork
