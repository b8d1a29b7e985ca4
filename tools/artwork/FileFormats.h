// Encoders for the file formats the program ships: 8-bit palettised BMP, the Windows icon
// container with its BMP-style images, and PNG for the icon on the Linux desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace artwork {

using Bytes = std::vector<std::uint8_t>;

// BITMAPFILEHEADER + BITMAPINFOHEADER, 256-entry palette, bottom-up rows padded to 4 bytes.
Bytes EncodeBmp8(const IndexedImage& image);

// One picture inside an .ico file, already encoded as an icon DIB.
struct IconPicture {
    int size = 0;  // width and height in pixels
    int bitsPerPixel = 0;
    int colourCount = 0;  // palette entries for palettised pictures, 0 otherwise
    Bytes dib;
};

// A 16-colour picture: palette entries 0-15 of the image are used, and pixels marked in
// `transparent` are masked out.
IconPicture MakeIcon4(const IndexedImage& image, const std::vector<bool>& transparent);
// A 32-bit picture with its alpha channel; the mask marks fully transparent pixels.
IconPicture MakeIcon32(const RgbaImage& image);
Bytes EncodeIco(const std::vector<IconPicture>& pictures);

// 8-bit RGBA, not compressed (deflate's stored blocks): small pictures need no more.
Bytes EncodePng(const RgbaImage& image);

// Throws std::runtime_error when the file cannot be written.
void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace artwork
