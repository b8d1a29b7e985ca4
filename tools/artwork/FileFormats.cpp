// BMP, ICO and PNG encoding. Everything is written field by field (BMP and ICO little-endian,
// PNG big-endian), so the output does not depend on the host's structure layout or byte order.
#include "FileFormats.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace artwork {

namespace {

// Serialises pictures into byte vectors and writes such a vector to disk. The encoders append to
// the end of a Bytes through the small Put helpers, so the order of the calls is the file layout.
// MakeIcon4 and MakeIcon32 build bitmaps without a file header, which EncodeIco places behind a
// directory, whereas EncodeBmp8 and EncodePng return whole files. PaletteBuilder::Add fills the
// palette that the indexed encoders later copy out.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Low half first, so 0x01020304 comes out as 04 03 02 01.
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rounds a row up to whole 32-bit words, as bitmaps require: 250 pixels at 8 bits are 2000 bits,
// which makes 63 words or 252 bytes.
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
        // Bitmap palettes hold blue first and a fourth, unused byte, so an Rgb cannot be copied
        // across as it stands.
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
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (isTransparent(x, y)) row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

// Indices follow the order of the calls and equal colours are not merged, so a ramp added in one
// go is contiguous; the banner relies on that when it adds a level to a ramp's first index. Once
// entry 255 is taken, the next call throws instead of wrapping round to 0.
std::uint8_t PaletteBuilder::Add(Rgb colour) {
    if (next_ > 255) throw std::runtime_error("palette full");
    image_.palette[std::size_t(next_)] = colour;
    return std::uint8_t(next_++);
}

Bytes EncodeBmp8(const IndexedImage& image) {
    const std::size_t stride = RowStride(image.width, 8);
    const std::uint32_t imageSize = std::uint32_t(stride * std::size_t(image.height));
    // The palette is written in full even if few entries are used, so the pixels start at the
    // fixed offset 14 + 40 + 1024 = 1078.
    const std::uint32_t dataOffset = 14 + 40 + 256 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + imageSize);
    Put32(out, 0);  // reserved
    Put32(out, dataOffset);
    PutInfoHeader(out, image.width, image.height, 8, imageSize, 256);
    PutPalette(out, image, 256);
    // A positive height in the header means that the bottom row comes first.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
        out.resize(out.size() + stride - std::size_t(image.width), 0);
    }
    return out;
}

// `transparent` is read at y * width + x and must cover the whole image. Only the width is kept as
// the size, and EncodeIco writes it for both dimensions, so the image has to be square.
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
            // Keeps an index above 15 from spilling into the neighbouring pixel's half of the
            // byte.
            const std::uint8_t index = image.At(x, y) & 0x0F;
            // The left pixel of a pair takes the high half: indices 3 and 10 pack into 0x3A.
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
    // No palette follows at this depth, hence 0 colours used, and colourCount keeps its default 0.
    // Rows of 4-byte pixels need no padding.
    PutInfoHeader(out, image.width, image.height * 2, 32, imageSize, 0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const RgbaPixel p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            out.push_back(p.a);
        }
    // Only alpha 0 is masked out; partly transparent pixels count as opaque here and keep their
    // alpha in the colour data.
    PutMask(out, image.width, image.height,
            [&](int x, int y) { return image.At(x, y).a == 0; });
    return picture;
}

Bytes EncodeIco(const std::vector<IconPicture>& pictures) {
    Bytes out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon, not cursor
    Put16(out, std::uint32_t(pictures.size()));
    // Picture data starts after the 6-byte header and a 16-byte entry per picture, at 54 for three
    // pictures. Each entry then moves the offset on by its own size.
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
    // Must run in the same order as the directory loop, or the offsets point at the wrong
    // pictures.
    for (const IconPicture& p : pictures) out.insert(out.end(), p.dib.begin(), p.dib.end());
    return out;
}

namespace {

void PutBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The bitwise, reflected CRC-32 that PNG uses, from index `from` to the end. 0u - (crc & 1u) is
// all ones for a set low bit and zero otherwise, which applies the polynomial without a branch.
std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, std::uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so the position is taken after
    // the length is written.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out, typeAt));
}

}  // namespace

Bytes EncodePng(const RgbaImage& image) {
    // Each row: filter type 0, then the pixels as they are.
    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const RgbaPixel& p = image.At(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    // A zlib stream of stored blocks, at most 65535 bytes each, and the Adler-32 of the data.
    Bytes zlib = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even empty data gets its final block. A 256x256 image gives
    // 256 * 1025 = 262400 bytes: four full blocks and a last one of 260.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        zlib.push_back(at + length == raw.size() ? 1 : 0);  // the last block says so
        // Deflate stores the length and its complement little-endian, unlike the PNG fields around
        // them.
        Put16(zlib, std::uint32_t(length));
        Put16(zlib, std::uint32_t(~length & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    // Runs over the raw bytes, not the block headers. Reducing at each step keeps both sums below
    // 65521, so b fits the upper 16 bits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);

    Bytes header;
    PutBig32(header, std::uint32_t(image.width));
    PutBig32(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test after the write also catches a failed open, since writing to a failed stream leaves
    // it failed.
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace artwork
