// The Wayland backend's text on a machine without FreeType (without_freetype.sh hides the
// library from this program): nothing is measured or drawn, and nothing fails. The script
// checks that stderr said so once.
#include "platform/posix/text/FreeTypeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(WithoutFreeType, TextMeasuresNothingAndDrawsNothing) {
    const Platform::Font dialogFont{"ＭＳ Ｐゴシック", -12, 128};
    std::vector<std::uint32_t> pixels(100 * 20, 0x123456);
    for (int scale : {1, 2}) {
        EXPECT_EQ(PosixText::RenderText(nullptr, 0, 0, dialogFont, 0xFFFFFF, 0, 0, "設定", scale), 0);
        EXPECT_EQ(PosixText::RenderText(pixels.data(), 100, 20, dialogFont, 0xFFFFFF, 2, 2, "キャンセル", scale), 0);
        const PosixText::TextLayout layout = PosixText::LayOut(dialogFont, "設定", scale);
        EXPECT_TRUE(layout.File.empty());
        EXPECT_TRUE(layout.Glyphs.empty());
    }
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(100 * 20, 0x123456));
}

}  // namespace
