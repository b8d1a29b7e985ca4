// The Wayland backend's text (platform/posix/text/FreeTypeText.cpp) beside the X11 backend's (Xft,
// platform/x11/X11Draw.cpp) on a real X server: the settings dialog's words, in its fonts,
// measure the same and leave the same pixels. Run by xft_comparison.sh under an Xvfb of its
// own, whose 24-bit visual reports no sub-pixel order, so Xft draws grey as FreeTypeText does.
#include <gtest/gtest.h>  // before the X headers, whose None and Bool macros it would meet

#include "platform/posix/text/FreeTypeText.h"
#include "../../unit/DialogLayoutTexts.h"
#include "platform/x11/X11Internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string what;
    Platform::Font font;
    std::string text;
};

// The dialog's words in both its fonts, and the other ways a Font is given: a cell height, no
// height, an English face name, a face without a stand-in.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int height : {-12, -13})
        for (const std::string& text : DialogTexts())
            cases.push_back({text + " at " + std::to_string(height), {"ＭＳ Ｐゴシック", height, 128}, text});
    cases.push_back({"a cell height", {"ＭＳ Ｐゴシック", 16, 128}, "設定 Prism Chorus"});
    cases.push_back({"no height", {"ＭＳ Ｐゴシック", 0, 128}, "循環色を使用"});
    cases.push_back({"an English name", {"MS PGothic", -12, 128}, "キャンセル Cancel"});
    cases.push_back({"a monospaced face", {"MS Gothic", -12, 128}, "設定 OK 123"});
    cases.push_back({"a Latin face", {"DejaVu Sans", -12, 0}, "Prism Chorus ver 1.0"});
    return cases;
}

}  // namespace

// The display calls the X11 code makes through the contract go to X11, as in the program when
// it picks X (platform/linux/LinuxDispatch.cpp).
namespace Platform {
int ScreenWidth() { return X11Platform::ScreenWidth(); }
int ScreenHeight() { return X11Platform::ScreenHeight(); }
}  // namespace Platform

namespace {

class XftComparison : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(X11Backend::LoadXlib(error)) << error;
        ASSERT_TRUE(X11Backend::OpenConnection()) << "no X server: DISPLAY=" << getenv("DISPLAY");
    }
};

TEST_F(XftComparison, AdvancesAreXfts) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const int xft = X11Platform::RenderText(nullptr, 0, 0, c.font, 0xFFFFFF, 0, 0, c.text);
        ASSERT_GT(xft, 0) << "Xft measured nothing";
        EXPECT_EQ(PosixText::RenderText(nullptr, 0, 0, c.font, 0xFFFFFF, 0, 0, c.text, 1), xft);
    }
}

// Both drawn on the same picture (a stripe of colours, so the blend from what is under a glyph
// shows), with the cell's top left at 5, 6: every pixel the same.
TEST_F(XftComparison, PixelsAreXfts) {
    for (std::uint32_t colour : {0xFFFFFFu, 0x000000u, 0x3366CCu}) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(c.what + ", colour " + std::to_string(colour));
            const int advance = X11Platform::RenderText(nullptr, 0, 0, c.font, colour, 0, 0, c.text);
            const int width = advance + 10, height = 30;
            std::vector<std::uint32_t> under(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    under[static_cast<std::size_t>(y) * width + x] = (x / 7) % 2 ? 0x20A040u + y : 0xE0C080u - x % 64;
            std::vector<std::uint32_t> xft = under, ours = under;
            X11Platform::RenderText(xft.data(), width, height, c.font, colour, 5, 6, c.text);
            PosixText::RenderText(ours.data(), width, height, c.font, colour, 5, 6, c.text, 1);
            ASSERT_NE(xft, under) << "Xft drew nothing";
            int differing = 0, largest = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t a = xft[static_cast<std::size_t>(y) * width + x], b = ours[static_cast<std::size_t>(y) * width + x];
                    if (a == b) continue;
                    if (differing++ == 0) firstX = x, firstY = y;
                    for (int shift = 0; shift <= 16; shift += 8)
                        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
                }
            }
            EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY << "; largest difference " << largest;
        }
    }
}

}  // namespace
