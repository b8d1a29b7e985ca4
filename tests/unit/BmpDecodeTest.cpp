// DecodeBmp against pictures built here byte by byte: each supported layout decodes to the
// right pixels, and a table of damaged or unsupported files is refused with a reason,
// without touching the outputs or reading past the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/BmpDecode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3x2 picture: odd width, so 8-bit and 24-bit rows carry padding.
constexpr int PictureWidth = 3;
constexpr int PictureHeight = 2;
const std::uint32_t PicturePixels[PictureHeight][PictureWidth] = {
    {0xFF0000, 0x00FF00, 0x0000FF},
    {0x123456, 0xFFFFFF, 0x000000},
};

// Offsets of the fields the damage cases change.
constexpr std::size_t PixelOffsetField = 10;
constexpr std::size_t InfoSizeField = 14;
constexpr std::size_t WidthField = 18;
constexpr std::size_t HeightField = 22;
constexpr std::size_t PlanesField = 26;
constexpr std::size_t BitCountField = 28;
constexpr std::size_t CompressionField = 30;
constexpr std::size_t ColoursUsedField = 46;
constexpr std::size_t PaletteStart = 54;

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

std::uint32_t Read32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Palette slot of picture pixel i in the 8-bit files: scattered, so a decoder that used
// the index as a colour, or read the palette from the wrong place, gets other colours.
std::uint8_t PaletteSlot(int i) { return std::uint8_t(3 + 7 * i); }

// Encodes PicturePixels with the given depth and row order. An 8-bit file lists `paletteSize`
// colours (0 writes the field as 0, meaning 256). A 32-bit file's unused byte is 0xAB.
Bytes Encode(int bits, bool topDown, std::uint32_t paletteSize = 64) {
    const std::uint32_t listed = bits == 8 ? (paletteSize == 0 ? 256 : paletteSize) : 0;
    const std::size_t stride = (std::size_t(PictureWidth) * bits + 31) / 32 * 4;
    const std::size_t pixelOffset = PaletteStart + listed * 4;
    Bytes b(pixelOffset + stride * PictureHeight, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, PixelOffsetField, std::uint32_t(pixelOffset));
    Put32(b, InfoSizeField, 40);
    Put32(b, WidthField, PictureWidth);
    Put32(b, HeightField, std::uint32_t(topDown ? -PictureHeight : PictureHeight));
    Put16(b, PlanesField, 1);
    Put16(b, BitCountField, std::uint32_t(bits));
    Put32(b, ColoursUsedField, bits == 8 ? paletteSize : 0);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            const std::uint32_t c = PicturePixels[y][x];
            const int stored = topDown ? y : PictureHeight - 1 - y;
            std::uint8_t* p = &b[pixelOffset + std::size_t(stored) * stride];
            if (bits == 8) {
                const std::uint8_t slot = PaletteSlot(y * PictureWidth + x);
                p[x] = slot;
                std::uint8_t* entry = &b[PaletteStart + std::size_t(slot) * 4];
                entry[0] = std::uint8_t(c);
                entry[1] = std::uint8_t(c >> 8);
                entry[2] = std::uint8_t(c >> 16);
            } else {
                p += std::size_t(x) * std::size_t(bits / 8);
                p[0] = std::uint8_t(c);
                p[1] = std::uint8_t(c >> 8);
                p[2] = std::uint8_t(c >> 16);
                if (bits == 32) p[3] = 0xAB;
            }
        }
    return b;
}

// PicturePixels as DecodeBmp should give it: rows top-down, one after the other.
std::vector<std::uint32_t> Expected() {
    std::vector<std::uint32_t> pixels;
    for (const auto& row : PicturePixels) pixels.insert(pixels.end(), std::begin(row), std::end(row));
    return pixels;
}

struct Decoded {
    bool ok = false;
    int width = -7;
    int height = -7;
    std::vector<std::uint32_t> pixels{0xDEAD};
    std::string error;
};

// Decodes from a buffer of exactly the data's size, so a sanitizer build catches any read
// past its end.
Decoded Decode(const Bytes& data) {
    Decoded d;
    auto copy = std::make_unique<std::uint8_t[]>(data.size());
    std::copy(data.begin(), data.end(), copy.get());
    d.ok = DecodeBmp(copy.get(), data.size(), d.width, d.height, d.pixels, d.error);
    return d;
}

struct GoodCase {
    const char* name;
    int bits;
    bool topDown;
    std::uint32_t paletteSize;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.name; }

class DecodeBmpGood : public testing::TestWithParam<GoodCase> {};

TEST_P(DecodeBmpGood, GivesThePictureTopDown) {
    const GoodCase& c = GetParam();
    const Decoded d = Decode(Encode(c.bits, c.topDown, c.paletteSize));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, PictureWidth);
    EXPECT_EQ(d.height, PictureHeight);
    EXPECT_EQ(d.pixels, Expected());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodeBmpGood,
    testing::Values(GoodCase{"Palette8BottomUp", 8, false, 64},
                    GoodCase{"Palette8TopDown", 8, true, 64},
                    GoodCase{"Palette8FullPalette", 8, false, 0},
                    GoodCase{"Rgb24BottomUp", 24, false, 0},
                    GoodCase{"Rgb24TopDown", 24, true, 0},
                    GoodCase{"Rgb32BottomUpIgnoresFourthByte", 32, false, 0},
                    GoodCase{"Rgb32TopDown", 32, true, 0}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

TEST(DecodeBmp, AcceptsALongerInfoHeader) {
    // A BITMAPV5HEADER-sized header: the extra fields are skipped, and the palette of an
    // 8-bit file follows them rather than sitting at the usual place.
    for (int bits : {8, 24, 32}) {
        Bytes b = Encode(bits, false);
        b.insert(b.begin() + PaletteStart, 124 - 40, 0);
        Put32(b, InfoSizeField, 124);
        Put32(b, PixelOffsetField, Read32(b, PixelOffsetField) + 124 - 40);
        const Decoded d = Decode(b);
        ASSERT_TRUE(d.ok) << bits << "-bit: " << d.error;
        EXPECT_EQ(d.pixels, Expected()) << bits << "-bit";
    }
}

struct BadCase {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;  // a word the error must contain
};

Bytes Changed32(int bits, std::size_t field, std::uint32_t value) {
    Bytes b = Encode(bits, false);
    Put32(b, field, value);
    return b;
}

Bytes Changed16(int bits, std::size_t field, std::uint32_t value) {
    Bytes b = Encode(bits, false);
    Put16(b, field, value);
    return b;
}

Bytes Truncated(int bits, std::size_t size) {
    Bytes b = Encode(bits, false);
    b.resize(size);
    return b;
}

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class DecodeBmpBad : public testing::TestWithParam<BadCase> {};

TEST_P(DecodeBmpBad, IsRefusedAndLeavesTheOutputs) {
    const BadCase& c = GetParam();
    const Decoded d = Decode(c.make());
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << "error was: " << d.error;
    EXPECT_EQ(d.width, -7);
    EXPECT_EQ(d.height, -7);
    EXPECT_EQ(d.pixels, std::vector<std::uint32_t>{0xDEAD});
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DecodeBmpBad,
    testing::Values(
        BadCase{"Empty", [] { return Bytes{}; }, "short"},
        BadCase{"HeadersOnly", [] { return Truncated(24, 54); }, "truncated"},
        BadCase{"LastPixelByteMissing",
                [] { Bytes b = Encode(24, false); b.pop_back(); return b; }, "truncated"},
        BadCase{"PaletteCut", [] { return Truncated(8, PaletteStart + 40); }, "palette"},
        BadCase{"BadMagic", [] { Bytes b = Encode(24, false); b[1] = 'A'; return b; }, "not a BMP"},
        BadCase{"Rle8", [] { return Changed32(8, CompressionField, 1); }, "compressed"},
        BadCase{"Rle4", [] {
            Bytes b = Changed32(8, CompressionField, 2);
            Put16(b, BitCountField, 4);
            return b;
        }, "compressed"},
        BadCase{"Bitfields", [] { return Changed32(32, CompressionField, 3); }, "compressed"},
        BadCase{"SixteenBit", [] { return Changed16(24, BitCountField, 16); }, "bit depth"},
        BadCase{"OneBit", [] { return Changed16(8, BitCountField, 1); }, "bit depth"},
        BadCase{"TwoPlanes", [] { return Changed16(24, PlanesField, 2); }, "plane"},
        BadCase{"CoreHeader", [] { return Changed32(24, InfoSizeField, 12); }, "header"},
        BadCase{"InfoHeaderPastTheEnd", [] { return Changed32(24, InfoSizeField, 0xFFFFFFF0); },
                "header"},
        BadCase{"ZeroWidth", [] { return Changed32(24, WidthField, 0); }, "size"},
        BadCase{"NegativeWidth", [] { return Changed32(24, WidthField, 0xFFFFFFFD); }, "size"},
        BadCase{"ZeroHeight", [] { return Changed32(24, HeightField, 0); }, "size"},
        BadCase{"HugeWidth", [] { return Changed32(24, WidthField, 0x7FFFFFFF); }, "large"},
        BadCase{"MostNegativeHeight", [] { return Changed32(24, HeightField, 0x80000000); },
                "large"},
        BadCase{"ProductOverflows32Bits", [] {
            Bytes b = Changed32(32, WidthField, 0x10000);
            Put32(b, HeightField, 0x10000);
            return b;
        }, "large"},
        BadCase{"MorePixelsThanAllowed", [] {
            // Each side is within bounds, their product is not.
            Bytes b = Changed32(32, WidthField, 16384);
            Put32(b, HeightField, 16384);
            return b;
        }, "large"},
        BadCase{"SizeBeyondTheData", [] {
            Bytes b = Changed32(24, WidthField, 1000);
            Put32(b, HeightField, 1000);
            return b;
        }, "truncated"},
        BadCase{"PixelOffsetPastTheEnd",
                [] { return Changed32(24, PixelOffsetField, 0xFFFFFFFF); }, "truncated"},
        BadCase{"PixelOffsetInsideTheHeader", [] { return Changed32(24, PixelOffsetField, 20); },
                "truncated"},
        BadCase{"PixelsOverlapThePalette", [] { return Changed32(8, PixelOffsetField, 60); },
                "palette"},
        BadCase{"PaletteTooLong", [] { return Changed32(8, ColoursUsedField, 300); }, "palette"},
        BadCase{"IndexOutsideShortPalette", [] {
            // Listing only 4 colours leaves the picture's slots 3+7i (up to 38) outside;
            // the pixels start right after the shortened palette.
            Bytes b = Encode(8, false);
            Put32(b, ColoursUsedField, 4);
            b.erase(b.begin() + PaletteStart + 16, b.begin() + PaletteStart + 64 * 4);
            Put32(b, PixelOffsetField, PaletteStart + 16);
            return b;
        }, "palette"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Every cut of a good file, at every length, is refused; a sanitizer build also proves that
// none of them reads past the end.
TEST(DecodeBmp, RefusesEveryTruncation) {
    for (int bits : {8, 24, 32}) {
        const Bytes whole = Encode(bits, false);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Decoded d = Decode(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
            EXPECT_FALSE(d.ok) << bits << "-bit file cut to " << size << " bytes";
        }
    }
}

TEST(DecodeBmp, RefusesANullBuffer) {
    Decoded d;
    EXPECT_FALSE(DecodeBmp(nullptr, 100, d.width, d.height, d.pixels, d.error));
    EXPECT_FALSE(d.error.empty());
}

}  // namespace
