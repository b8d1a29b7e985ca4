// The message box's picture without X (platform/posix/box/BoxPicture.cpp) beside a screenshot of
// the X11 box window that prism-chorus showed (box_comparison.sh takes it): the box arranged
// for the same text, screen and title strip, painted at 100 %, must have the screenshot's
// size and every one of its pixels. Where they differ, the differing pixels are listed.
//   prism_box_comparison SHOT.ppm TEXT CAPTION ICON PUSHED SCREEN_WIDTH SCREEN_HEIGHT OURS.ppm
// ICON and PUSHED are 0 or 1; OURS.ppm receives our picture, for a person to look at.
#include "platform/posix/box/BoxPicture.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// A binary PPM with 8-bit samples, as ImageMagick writes it.
bool ReadPpm(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" || maximum != 255) return false;
    in.get();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
    picture.pixels.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return true;
}

void WritePpm(const std::string& path, const Picture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (std::uint32_t pixel : picture.pixels) {
        const char rgb[] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s SHOT.ppm TEXT CAPTION ICON PUSHED SCREEN_WIDTH SCREEN_HEIGHT OURS.ppm\n", argv[0]);
        return 2;
    }
    Picture shot;
    if (!ReadPpm(argv[1], shot)) {
        std::fprintf(stderr, "FAIL: cannot read the screenshot %s\n", argv[1]);
        return 1;
    }
    const bool icon = std::string(argv[4]) == "1", pushed = std::string(argv[5]) == "1";
    // No window manager runs on the test's X server, so the box draws its own title strip.
    const MessageBoxLayout::BoxLayout layout =
        MessageBoxLayout::ArrangeBox(argv[2], BoxPicture::MeasureBoxText, BoxPicture::BoxLineHeight(), icon, true,
                                     std::stoi(argv[6]), std::stoi(argv[7]));
    Picture ours;
    ours.width = layout.width;
    ours.height = layout.height;
    ours.pixels.resize(static_cast<std::size_t>(ours.width) * ours.height);
    BoxPicture::PaintBox(ours.pixels.data(), layout, argv[3], pushed, 1);
    WritePpm(argv[8], ours);
    if (shot.width != ours.width || shot.height != ours.height) {
        std::fprintf(stderr, "FAIL: the window is %dx%d, our picture %dx%d\n", shot.width, shot.height, ours.width,
                     ours.height);
        return 1;
    }
    int differing = 0;
    for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * ours.width + x;
            if (shot.pixels[at] == ours.pixels[at]) continue;
            if (++differing <= 40)
                std::fprintf(stderr, "  %d,%d: window #%06X, ours #%06X\n", x, y, shot.pixels[at], ours.pixels[at]);
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "FAIL: %d of %d pixels differ (the first 40 above)\n", differing,
                     ours.width * ours.height);
        return 1;
    }
    std::printf("ok: all %dx%d pixels are the window's\n", ours.width, ours.height);
    return 0;
}
