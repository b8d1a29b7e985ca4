// The BMP reader over arbitrary bytes. A refusal must say why and leave the outputs alone; a
// picture it accepts must have the size it reports and 24-bit pixel values, and must decode
// to the same pixels when written out again (bottom-up 24-bit or top-down 32-bit, by turns).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "framework/BmpDecode.h"

namespace {

// Writes the low byte first whatever the machine's byte order, and drops bits above the sixteenth:
// 0x1234 goes out as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Expects width * height pixels, top row first, as DecodeBmp delivers them. The fields up to the
// pixel data take 14 + 40 = 54 bytes, which is also the data offset written below.
std::vector<std::uint8_t> WriteBmp(int width, int height, const std::vector<std::uint32_t>& pixels, bool topDown32) {
    const std::uint32_t bits = topDown32 ? 32 : 24;
    // Rows are padded to a multiple of four bytes. Three 24-bit pixels give (72 + 31) / 32 * 4 =
    // 12: nine bytes of colour and three of padding. At the 16384 limit the image is at most 2^30
    // bytes, so 32 bits hold it.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A negative height marks the rows as top-down; the cast keeps its two's complement bits.
    Put32(out, static_cast<std::uint32_t>(topDown32 ? -height : height));
    Put16(out, 1);
    Put16(out, bits);
    for (int i = 0; i < 6; ++i) Put32(out, i == 1 ? imageSize : 0);
    for (int row = 0; row < height; ++row) {
        // Bottom-up files start with the last row: with height 3, row 0 writes y = 2.
        const int y = topDown32 ? row : height - 1 - row;
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            if (topDown32) out.push_back(0xA5);  // the fourth byte must be ignored
        }
        // Fills the row up to its stride; 32-bit rows already end there.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = -1, height = -1;
    // Values no accepted picture can have, so a refusal that touched an output shows up below.
    std::vector<std::uint32_t> pixels{0xDEADBEEF};
    std::string error;
    if (!DecodeBmp(data, size, width, height, pixels, error)) {
        Require(!error.empty(), "a refusal gives its reason");
        Require(width == -1 && height == -1 && pixels.size() == 1 && pixels[0] == 0xDEADBEEF,
                "a refusal leaves the outputs as they were");
        return 0;
    }
    Require(width > 0 && height > 0 && width <= 16384 && height <= 16384, "an accepted picture has a sane size");
    Require(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
            "an accepted picture has width * height pixels");
    for (const std::uint32_t p : pixels) Require(p <= 0xFFFFFF, "pixels are 0x00RRGGBB");

    // The input's length picks the format, so a saved input always repeats the same path.
    const std::vector<std::uint8_t> again = WriteBmp(width, height, pixels, size % 2 == 1);
    int width2 = 0, height2 = 0;
    std::vector<std::uint32_t> pixels2;
    Require(DecodeBmp(again.data(), again.size(), width2, height2, pixels2, error), "a picture written back reads");
    Require(width2 == width && height2 == height && pixels2 == pixels, "a picture written back reads the same");
    return 0;
}
