// The in-memory pictures the generator builds before writing them: palettised images
// for the BMP files and true-colour ones with alpha for the icon.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace artwork {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Rows top-down; every pixel is an index into the 256-entry palette. Entries nobody
// uses stay black, so index 0 is black as well.
struct IndexedImage {
    IndexedImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 0) {}
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    std::array<Rgb, 256> palette{};

    std::uint8_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Straight (not premultiplied) colour with alpha, rows top-down.
struct RgbaPixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct RgbaImage {
    RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {}
    int width;
    int height;
    std::vector<RgbaPixel> pixels;

    RgbaPixel& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const RgbaPixel& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Hands out palette slots in order, starting after the black at index 0.
class PaletteBuilder {
public:
    explicit PaletteBuilder(IndexedImage& image) : image_(image) {}
    // Returns the new entry's index; throws when the palette is full.
    std::uint8_t Add(Rgb colour);

private:
    IndexedImage& image_;
    int next_ = 1;
};

}  // namespace artwork
