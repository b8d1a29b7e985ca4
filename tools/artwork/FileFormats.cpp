// BMP and ICO encoding. Everything is little-endian and written field by field, so the
// output does not depend on the host's structure layout or byte order.
#include "FileFormats.h"

#include <fstream>
#include <stdexcept>

namespace artwork {

namespace {

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::size_t RowStride(int width, int bitsPerPixel) {
    return (std::size_t(width) * bitsPerPixel + 31) / 32 * 4;
}

// BITMAPINFOHEADER; icons store twice the height because the AND mask follows the colours.
void PutInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize,
                   std::uint32_t coloursUsed) {
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));
    Put16(out, 1);  // planes
    Put16(out, std::uint32_t(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi, as most tools write
    Put32(out, 2835);
    Put32(out, coloursUsed);
    Put32(out, 0);  // all colours important
}

void PutPalette(Bytes& out, const IndexedImage& image, int count) {
    for (int i = 0; i < count; ++i) {
        const Rgb c = image.palette[std::size_t(i)];
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

// The 1-bit AND mask of an icon, bottom-up: a set bit lets the desktop show through.
template <typename IsTransparent>
void PutMask(Bytes& out, int width, int height, IsTransparent isTransparent) {
    const std::size_t stride = RowStride(width, 1);
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x)
            if (isTransparent(x, y)) row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

std::uint8_t PaletteBuilder::Add(Rgb colour) {
    if (next_ > 255) throw std::runtime_error("palette full");
    image_.palette[std::size_t(next_)] = colour;
    return std::uint8_t(next_++);
}

Bytes EncodeBmp8(const IndexedImage& image) {
    const std::size_t stride = RowStride(image.width, 8);
    const std::uint32_t imageSize = std::uint32_t(stride * std::size_t(image.height));
    const std::uint32_t dataOffset = 14 + 40 + 256 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + imageSize);
    Put32(out, 0);  // reserved
    Put32(out, dataOffset);
    PutInfoHeader(out, image.width, image.height, 8, imageSize, 256);
    PutPalette(out, image, 256);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
        out.resize(out.size() + stride - std::size_t(image.width), 0);
    }
    return out;
}

IconPicture MakeIcon4(const IndexedImage& image, const std::vector<bool>& transparent) {
    const std::size_t stride = RowStride(image.width, 4);
    const std::size_t maskStride = RowStride(image.width, 1);
    const auto imageSize =
        std::uint32_t((stride + maskStride) * std::size_t(image.height));
    IconPicture picture;
    picture.size = image.width;
    picture.bitsPerPixel = 4;
    picture.colourCount = 16;
    Bytes& out = picture.dib;
    PutInfoHeader(out, image.width, image.height * 2, 4, imageSize, 16);
    PutPalette(out, image, 16);
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.At(x, y) & 0x0F;
            row[std::size_t(x) / 2] |= (x % 2 == 0) ? std::uint8_t(index << 4) : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, image.width, image.height, [&](int x, int y) {
        return transparent[std::size_t(y) * image.width + x];
    });
    return picture;
}

IconPicture MakeIcon32(const RgbaImage& image) {
    const std::size_t maskStride = RowStride(image.width, 1);
    const auto imageSize =
        std::uint32_t((std::size_t(image.width) * 4 + maskStride) * std::size_t(image.height));
    IconPicture picture;
    picture.size = image.width;
    picture.bitsPerPixel = 32;
    Bytes& out = picture.dib;
    PutInfoHeader(out, image.width, image.height * 2, 32, imageSize, 0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const RgbaPixel p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            out.push_back(p.a);
        }
    PutMask(out, image.width, image.height,
            [&](int x, int y) { return image.At(x, y).a == 0; });
    return picture;
}

Bytes EncodeIco(const std::vector<IconPicture>& pictures) {
    Bytes out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon, not cursor
    Put16(out, std::uint32_t(pictures.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (const IconPicture& p : pictures) {
        // A width or height of 256 is stored as 0 in the one-byte fields.
        out.push_back(std::uint8_t(p.size == 256 ? 0 : p.size));
        out.push_back(std::uint8_t(p.size == 256 ? 0 : p.size));
        out.push_back(std::uint8_t(p.colourCount));
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, std::uint32_t(p.bitsPerPixel));
        Put32(out, std::uint32_t(p.dib.size()));
        Put32(out, offset);
        offset += std::uint32_t(p.dib.size());
    }
    for (const IconPicture& p : pictures) out.insert(out.end(), p.dib.begin(), p.dib.end());
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace artwork
