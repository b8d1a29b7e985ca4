// The BMP reader. Every field comes from untrusted bytes, so each offset and length is
// checked against the buffer in 64-bit arithmetic before anything is read.
#include "BmpDecode.h"

#include <cstdlib>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions extend it
constexpr std::uint32_t BiRgb = 0;
// Far beyond any picture the program draws, and small enough that the pixel buffer's size
// cannot overflow anywhere.
constexpr std::int64_t MaxSide = 16384;
// The side limit alone would let through 16384 x 16384, which is 2^28 pixels; this caps the
// decoded buffer at 2^26 values of 4 bytes, 256 MiB.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 26;

// Built byte by byte, low byte first, so neither the machine's byte order nor the alignment of p
// matters: 0x36 0x04 gives 0x0436.
std::uint32_t Read16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t Read32(const std::uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }

std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint32_t>& pixels, std::string& error) {
    // These 54 bytes cover every fixed-offset header read below.
    if (data == nullptr || size < FileHeaderSize + InfoHeaderSize)
        return Fail(error, "file too short");
    if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");

    const std::uint64_t pixelOffset = Read32(data + 10);
    const std::uint8_t* info = data + FileHeaderSize;
    const std::uint64_t infoSize = Read32(info);
    if (infoSize < InfoHeaderSize) return Fail(error, "unsupported header version");
    if (FileHeaderSize + infoSize > size) return Fail(error, "header truncated");

    // Stored as signed 32-bit; a negative height means rows run top-down.
    const std::int64_t w = std::int32_t(Read32(info + 4));
    const std::int64_t h = std::int32_t(Read32(info + 8));
    const std::uint32_t planes = Read16(info + 12);
    const std::uint32_t bitCount = Read16(info + 14);
    const std::uint32_t compression = Read32(info + 16);
    const std::uint32_t coloursUsed = Read32(info + 32);

    if (planes != 1) return Fail(error, "bad plane count");
    if (compression != BiRgb) return Fail(error, "compressed BMP not supported");
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        return Fail(error, "unsupported bit depth");
    // Taken in 64 bits, so even the lowest 32-bit height has a positive counterpart, which the
    // size limit then refuses.
    const std::int64_t rows = std::llabs(h);
    if (w <= 0 || rows == 0) return Fail(error, "empty or negative size");
    if (w > MaxSide || rows > MaxSide || w * rows > MaxPixels)
        return Fail(error, "picture too large");

    // The palette follows the info header; an 8-bit file lists 256 colours unless it says
    // fewer.
    std::vector<std::uint32_t> palette;
    if (bitCount == 8) {
        const std::uint64_t count = coloursUsed == 0 ? 256 : coloursUsed;
        if (count > 256) return Fail(error, "bad palette size");
        const std::uint64_t paletteStart = FileHeaderSize + infoSize;
        // The palette must end inside the buffer and also before the pixel data starts.
        if (paletteStart + count * 4 > size || paletteStart + count * 4 > pixelOffset)
            return Fail(error, "palette truncated");
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = data + paletteStart + i * 4;
            // Entries are stored blue, green, red and an ignored fourth byte.
            palette.push_back(Rgb(entry[2], entry[1], entry[0]));
        }
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes for 15 of data.
    const std::uint64_t stride = (std::uint64_t(w) * bitCount + 31) / 32 * 4;
    // The order matters: size - pixelOffset is unsigned and would wrap if pixelOffset > size had
    // not been ruled out first. The last row must have its padding too.
    if (pixelOffset < FileHeaderSize + infoSize || pixelOffset > size ||
        stride * std::uint64_t(rows) > size - pixelOffset)
        return Fail(error, "pixel data truncated");

    const std::size_t bytesPerPixel = bitCount / 8;
    // Decoded into a local buffer, because a bad colour index can still refuse the picture halfway
    // through and the caller's outputs must stay untouched.
    std::vector<std::uint32_t> decoded(std::size_t(w * rows));
    for (std::int64_t y = 0; y < rows; ++y) {
        // Turns bottom-up files over: with h = 3, output row 0 reads stored row 2. A negative h
        // keeps the stored order.
        const std::int64_t storedRow = h > 0 ? rows - 1 - y : y;
        const std::uint8_t* row = data + pixelOffset + std::uint64_t(storedRow) * stride;
        std::uint32_t* out = decoded.data() + y * w;
        for (std::int64_t x = 0; x < w; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * bytesPerPixel;
            if (bitCount == 8) {
                // A palette may hold fewer than 256 colours, so a pixel byte can point past its
                // end; one such pixel refuses the whole picture.
                if (*p >= palette.size()) return Fail(error, "colour index outside the palette");
                out[x] = palette[*p];
            } else {
                out[x] = Rgb(p[2], p[1], p[0]);
            }
        }
    }

    // Nothing can fail from here on, so the three outputs change together. Both sides are at most
    // 16384 and fit an int.
    width = int(w);
    height = int(rows);
    pixels.swap(decoded);
    return true;
}
