// The committed pictures in resources/: file layout (8-bit, full palette, uncompressed),
// sizes, the black around the notes, each sprite cell's shape bounds and dominant mid-tone,
// the pair's stem and head placement, and the icon's directory and images.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "framework/BmpDecode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index. Binary mode keeps the bytes free of newline translation.
Bytes ReadResource(const std::string& name) {
    std::ifstream file(std::string(PRISM_RESOURCE_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Little-endian, low byte first: bytes 36 04 in hex give 0x0436, which is 1078. at() throws on a
// short file instead of reading past its end.
std::uint32_t Read16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t Read32(const Bytes& b, std::size_t at) {
    return Read16(b, at) | Read16(b, at + 2) << 16;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down

    // Only the combined index is checked: an x equal to width silently reads the first pixel of
    // the next row, so callers must keep x in range themselves.
    std::uint32_t At(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }
};

// A failed decode is recorded but does not stop the test; the caller still gets the picture, and
// At throws if its pixels were left empty.
Picture Load(const std::string& name) {
    const Bytes file = ReadResource(name);
    Picture picture;
    std::string error;
    EXPECT_TRUE(DecodeBmp(file.data(), file.size(), picture.width, picture.height,
                          picture.pixels, error))
        << name << ": " << error;
    return picture;
}

// ---- File layout of every BMP ----

struct BmpFile {
    const char* name;
    int width;
    int height;
};

// Failure messages name the file rather than dumping the case's bytes.
void PrintTo(const BmpFile& f, std::ostream* out) { *out << f.name; }

class ArtworkFile : public testing::TestWithParam<BmpFile> {};

TEST_P(ArtworkFile, IsAnUncompressedEightBitBmpWithAFullPalette) {
    const BmpFile& f = GetParam();
    const Bytes b = ReadResource(f.name);
    // 54 bytes of headers (14 + 40) and 256 palette entries of 4 bytes each. It has to be fatal,
    // because b[0] and b[1] below are read without a bounds check.
    ASSERT_GE(b.size(), 54u + 1024u) << f.name << " missing or short";
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Read32(b, 2), b.size());
    EXPECT_EQ(Read32(b, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(std::int32_t(Read32(b, 18)), f.width);
    // The height is signed in this format, and a positive one means the bottom row is stored
    // first; a top-down file would show up here as a negative number.
    EXPECT_EQ(std::int32_t(Read32(b, 22)), f.height) << "bottom-up rows";
    EXPECT_EQ(Read16(b, 26), 1u);
    EXPECT_EQ(Read16(b, 28), 8u);
    EXPECT_EQ(Read32(b, 30), 0u) << "BI_RGB";
    // In an 8-bit BMP a colour count of 0 also means the full 256 entries.
    const std::uint32_t listed = Read32(b, 46);
    EXPECT_TRUE(listed == 0 || listed == 256) << listed;
    EXPECT_EQ(Read32(b, 10), 54u + 1024u) << "pixels right after 256 palette entries";
    // Rows are padded to a multiple of 4 bytes: 210 pixels take 212, so quarter.bmp must be 1078 +
    // 212 * 60 = 13798 bytes long.
    const std::size_t stride = (std::size_t(f.width) + 3) / 4 * 4;
    EXPECT_EQ(b.size(), 54u + 1024u + stride * std::size_t(f.height));
    // A palette entry is blue, green, red and a reserved byte; the mask drops the reserved one.
    EXPECT_EQ(Read32(b, 54) & 0xFFFFFF, 0u) << "palette entry 0 is black";

    // Beyond the raw header fields, the decoder has to accept the file and report the same size.
    const Picture p = Load(f.name);
    EXPECT_EQ(p.width, f.width);
    EXPECT_EQ(p.height, f.height);
}

INSTANTIATE_TEST_SUITE_P(Resources, ArtworkFile,
                         testing::Values(BmpFile{"quarter.bmp", 210, 60},
                                         BmpFile{"eighth.bmp", 210, 60},
                                         BmpFile{"pair.bmp", 315, 60},
                                         BmpFile{"banner.bmp", 250, 50},
                                         BmpFile{"badge.bmp", 88, 31}),
                         [](const testing::TestParamInfo<BmpFile>& info) {
                             // Test names may not contain a dot, so "quarter.bmp" becomes
                             // "quarter".
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// ---- The sprite sheets ----

const std::array<std::uint32_t, 7> MidTones = {0xD60000, 0xD67B00, 0xD6D600, 0x21D600,
                                                0x00D6C6, 0x185ABD, 0xA500D6};

// The bounds are relative to a cell, so one set of four numbers serves all seven cells of a sheet.
struct Sheet {
    const char* name;
    int cellWidth;
    int left, right, top, bottom;  // every non-black pixel of a cell lies inside, inclusive
};

void PrintTo(const Sheet& s, std::ostream* out) { *out << s.name; }

class NoteSheet : public testing::TestWithParam<Sheet> {};

TEST_P(NoteSheet, EachCellStaysInsideItsBoundsOnBlack) {
    const Sheet& s = GetParam();
    const Picture p = Load(s.name);
    // Seven cells of 30 columns make 210. The cell offsets below mean nothing for another width,
    // so a mismatch ends the test.
    ASSERT_EQ(p.width, 7 * s.cellWidth);
    for (int cell = 0; cell < 7; ++cell) {
        const int x0 = cell * s.cellWidth;
        int lowest = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < s.cellWidth; ++x) {
                if (p.At(x0 + x, y) == 0) continue;
                // Rows are scanned from the top, so the last value kept is the lowest coloured
                // row. An empty cell leaves -1 and fails the check after the corners.
                lowest = y;
                EXPECT_TRUE(x >= s.left && x <= s.right && y >= s.top && y <= s.bottom)
                    << s.name << " cell " << cell << " has colour at " << x << "," << y;
            }
        // Corners 0 and 1 are the top left and right, 2 and 3 the bottom ones. For pair.bmp, whose
        // bounds are the whole cell, this is the check that still demands some black.
        for (int corner : {0, 1, 2, 3}) {
            const int x = corner % 2 == 0 ? 0 : s.cellWidth - 1;
            const int y = corner < 2 ? 0 : p.height - 1;
            EXPECT_EQ(p.At(x0 + x, y), 0u)
                << s.name << " cell " << cell << " corner " << x << "," << y;
        }
        // A note, not a speck: colour reaches from the top rows down to the head.
        EXPECT_GE(lowest, s.bottom - 4) << s.name << " cell " << cell;
    }
}

// Tallies the colours of each cell, then finds the two highest counts in one pass, so that the
// winner's lead can be measured as well as its value.
TEST_P(NoteSheet, MidToneIsTheClearlyMostFrequentColourOfEachCell) {
    const Sheet& s = GetParam();
    const Picture p = Load(s.name);
    for (int cell = 0; cell < 7; ++cell) {
        std::map<std::uint32_t, int> counts;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < s.cellWidth; ++x) {
                const std::uint32_t c = p.At(cell * s.cellWidth + x, y);
                // Black is the background and would otherwise compete with the note's own tones.
                if (c != 0) ++counts[c];
            }
        std::uint32_t top = 0;
        int topCount = 0, runnerUp = 0;
        for (const auto& [colour, count] : counts) {
            // A new leader pushes the old one down to second place. Counts 10, 40, 25 end with 40
            // on top and 25 behind it; a tie with the leader lands in second place and so fails
            // the margin below.
            if (count > topCount) {
                runnerUp = topCount;
                top = colour;
                topCount = count;
            } else if (count > runnerUp) {
                runnerUp = count;
            }
        }
        EXPECT_EQ(top, MidTones[std::size_t(cell)]) << s.name << " cell " << cell;
        // The lead must be about half as much again. The division is whole: a runner-up of 25
        // gives 37, so 38 passes.
        EXPECT_GT(topCount, 3 * runnerUp / 2) << s.name << " cell " << cell;
        // Shaded, not flat: darker and lighter tones of the note surround the mid-tone.
        EXPECT_GE(counts.size(), 8u) << s.name << " cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, NoteSheet,
                         testing::Values(Sheet{"quarter.bmp", 30, 1, 16, 4, 56},
                                         Sheet{"eighth.bmp", 30, 0, 28, 4, 58},
                                         Sheet{"pair.bmp", 45, 0, 44, 0, 59}),
                         [](const testing::TestParamInfo<Sheet>& info) {
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// Both ranges include their ends and are in sheet coordinates, so callers add the cell's offset
// themselves.
bool AnyColourIn(const Picture& p, int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.At(x, y) != 0) return true;
    return false;
}

// Uses the empty space beside the quarter's stem as the contrast: columns 18 to 29 must be black
// down to row 40, while the eighth must have colour within columns 20 to 28 of rows 8 to 30.
TEST(NoteSheets, OnlyTheEighthHasAFlagRightOfTheStem) {
    const Picture quarter = Load("quarter.bmp");
    const Picture eighth = Load("eighth.bmp");
    for (int cell = 0; cell < 7; ++cell) {
        const int x0 = cell * 30;
        EXPECT_FALSE(AnyColourIn(quarter, x0 + 18, x0 + 29, 0, 40)) << "quarter cell " << cell;
        EXPECT_TRUE(AnyColourIn(eighth, x0 + 20, x0 + 28, 8, 30)) << "eighth cell " << cell;
    }
}

// Tests the four outer edges first, then the stem row by row, then the heads. Colour on every edge
// means the shape has no spare margin, so a drawing shifted by one pixel would lose part of
// itself.
TEST(NoteSheets, PairFillsItsCellWithTheRightStemInTheLastTwoColumns) {
    const Picture p = Load("pair.bmp");
    for (int cell = 0; cell < 7; ++cell) {
        const int x0 = cell * 45;
        SCOPED_TRACE("pair cell " + std::to_string(cell));
        EXPECT_TRUE(AnyColourIn(p, x0, x0, 0, 59)) << "column 0";
        EXPECT_TRUE(AnyColourIn(p, x0 + 44, x0 + 44, 0, 59)) << "column 44";
        EXPECT_TRUE(AnyColourIn(p, x0, x0 + 44, 0, 0)) << "row 0";
        EXPECT_TRUE(AnyColourIn(p, x0, x0 + 44, 59, 59)) << "row 59";
        // Between the beam and the heads the right stem is exactly columns 43 and 44.
        for (int y = 16; y <= 40; ++y) {
            EXPECT_NE(p.At(x0 + 43, y), 0u) << "row " << y;
            EXPECT_NE(p.At(x0 + 44, y), 0u) << "row " << y;
            // Black in column 42 is what limits the stem to two columns; the two checks above
            // would also pass for a thicker one.
            EXPECT_EQ(p.At(x0 + 42, y), 0u) << "row " << y;
        }
        // The right head reaches the last row; the left head sits higher.
        EXPECT_TRUE(AnyColourIn(p, x0 + 23, x0 + 44, 59, 59));
        // No colour in the left half's last five rows puts the left head higher than the right
        // one, and the next check makes sure there is a left head at all.
        EXPECT_FALSE(AnyColourIn(p, x0, x0 + 22, 55, 59));
        EXPECT_TRUE(AnyColourIn(p, x0, x0 + 12, 44, 50));
    }
}

// ---- Banner and badge ----

int DistinctColours(const Picture& p, int x0, int x1, int y0, int y1) {
    // Only the number of keys matters, not the tallies; black is left out, so a blank area gives
    // 0.
    std::map<std::uint32_t, int> seen;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.At(x, y) != 0) ++seen[p.At(x, y)];
    return int(seen.size());
}

// The outermost rows and columns must be black. The stretch check then steps through nine windows
// of 25 columns, from 10-34 to 210-234, and each needs some colour.
TEST(Banner, LetteringAcrossTheWidthOnBlack) {
    const Picture p = Load("banner.bmp");
    ASSERT_EQ(p.width, 250);
    EXPECT_FALSE(AnyColourIn(p, 0, 249, 0, 0));
    EXPECT_FALSE(AnyColourIn(p, 0, 249, 49, 49));
    EXPECT_FALSE(AnyColourIn(p, 0, 0, 0, 49));
    EXPECT_FALSE(AnyColourIn(p, 249, 249, 0, 49));
    // Letters and the note leave no long stretch empty.
    for (int x = 10; x + 25 < 240; x += 25)
        EXPECT_TRUE(AnyColourIn(p, x, x + 24, 0, 49)) << "columns " << x << "-" << x + 24;
    EXPECT_GE(DistinctColours(p, 0, 249, 0, 49), 40) << "outlined, multicoloured letters";
}

TEST(Badge, SpectrumStripOverLetteringOnBlack) {
    const Picture p = Load("badge.bmp");
    ASSERT_EQ(p.width, 88);
    ASSERT_EQ(p.height, 31);
    // The strip's top row runs through the spectrum: red at the left, violet at the right.
    const std::uint32_t left = p.At(0, 0), right = p.At(87, 0);
    // The shift binds tighter than the mask, so this compares the red byte with the blue one; the
    // next line compares blue with green.
    EXPECT_GT(left >> 16 & 0xFF, left & 0xFF);
    EXPECT_GT(right & 0xFF, right >> 8 & 0xFF);
    EXPECT_GE(DistinctColours(p, 0, 87, 0, 0), 20);
    // The strip has dark lettering on it; below it, coloured letters on black.
    int darkOnStrip = 0;
    // Each comparison adds 1 for a black pixel, so this counts the dark pixels along row 7, where
    // the lettering crosses the strip.
    for (int x = 0; x < 88; ++x) darkOnStrip += p.At(x, 7) == 0;
    EXPECT_GT(darkOnStrip, 10);
    // Below the strip, four columns at either side stay black, which keeps the lettering off the
    // edges.
    EXPECT_FALSE(AnyColourIn(p, 0, 3, 17, 30));
    EXPECT_FALSE(AnyColourIn(p, 84, 87, 17, 30));
    EXPECT_GE(DistinctColours(p, 0, 87, 17, 30), 6);
}

// ---- The icon ----

TEST(Icon, HoldsThe16Colour32AndThe32Bit48And256Pictures) {
    // Walks the three directory entries in order and follows each one's offset to its image,
    // checking that the entry, the image header and the computed length agree.
    const Bytes b = ReadResource("PrismChorus.ico");
    ASSERT_GE(b.size(), 6u + 3 * 16u);
    EXPECT_EQ(Read16(b, 0), 0u);
    EXPECT_EQ(Read16(b, 2), 1u) << "icon, not cursor";
    ASSERT_EQ(Read16(b, 4), 3u);
    struct Expected { int size, bits, colours; };
    // The 32-bit pictures have no palette, hence 0 colours, which also takes the palette out of
    // the length sum below.
    const Expected expected[] = {{32, 4, 16}, {48, 32, 0}, {256, 32, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE("icon picture " + std::to_string(e.size));
        const std::size_t entry = 6 + 16 * i;
        // The directory keeps width and height in one byte each, so 256 does not fit and is
        // written as 0.
        EXPECT_EQ(b[entry], e.size == 256 ? 0 : e.size);
        EXPECT_EQ(b[entry + 1], e.size == 256 ? 0 : e.size);
        EXPECT_EQ(b[entry + 2], e.colours);
        EXPECT_EQ(Read16(b, entry + 6), std::uint32_t(e.bits));
        const std::size_t size = Read32(b, entry + 8);
        const std::size_t offset = Read32(b, entry + 12);
        // Fatal, because the header reads and mask lookups below rely on the image lying inside
        // the file.
        ASSERT_LE(offset + size, b.size());
        // The image: BITMAPINFOHEADER with the doubled height, colours, then the AND mask.
        EXPECT_EQ(Read32(b, offset), 40u);
        EXPECT_EQ(Read32(b, offset + 4), std::uint32_t(e.size));
        EXPECT_EQ(Read32(b, offset + 8), std::uint32_t(2 * e.size));
        EXPECT_EQ(Read16(b, offset + 14), std::uint32_t(e.bits));
        EXPECT_EQ(Read32(b, offset + 16), 0u);
        // The mask has one bit per pixel, with rows padded to 32 bits: 4 bytes for 32 pixels, 8
        // for 48 and 32 for 256.
        const std::size_t maskStride = (std::size_t(e.size) + 31) / 32 * 4;
        const std::size_t colourBytes = std::size_t(e.size) * e.size * e.bits / 8;
        // For the 32-pixel picture this is 40 + 64 + 512 + 128 = 744 bytes. Its colour rows take
        // 16 bytes each and need no padding.
        EXPECT_EQ(size, 40 + 4 * std::size_t(e.colours) + colourBytes + maskStride * e.size);
        // The band runs from the upper left to the lower right: those corners are opaque,
        // the other two are masked out. Mask rows are stored bottom-up.
        const std::size_t mask = offset + size - maskStride * e.size;
        // Flips y because of the stored row order, then picks the bit, highest bit leftmost: in
        // the 32-pixel picture x = 31 is the lowest bit of byte 3, and y = 0 is stored row 31. A
        // set bit means transparent.
        const auto masked = [&](int x, int y) {
            const std::size_t row = mask + std::size_t(e.size - 1 - y) * maskStride;
            return (b.at(row + std::size_t(x) / 8) >> (7 - x % 8) & 1) != 0;
        };
        const int last = e.size - 1;
        EXPECT_FALSE(masked(0, 0));
        EXPECT_FALSE(masked(last, last));
        EXPECT_TRUE(masked(last, 0));
        EXPECT_TRUE(masked(0, last));
    }
}

}  // namespace
