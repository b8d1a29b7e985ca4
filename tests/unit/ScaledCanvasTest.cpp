// A bitmap canvas composing a window's picture at scale 2: fills and whole-bitmap draws take
// designed pixels and cover the doubled device pixels (clipped in device pixels), text goes
// to the platform at the scale and the doubled place, and widths come back in designed pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "platform/headless/Headless.h"

namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;

constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, Y = 0xFFFF00, W = 0xFFFFFF;

// A white picture of designed size width x height composed at `scale`.
void Compose(TBitmap& picture, int width, int height, int scale) {
    picture.SetSize(width * scale, height * scale);
    picture.Canvas()->SetScale(scale);
}

Rows RowsOf(const TBitmap& bitmap) {
    Rows rows(static_cast<std::size_t>(bitmap.GetHeight()));
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) rows[static_cast<std::size_t>(y)].push_back(bitmap.Pixel(x, y));
    return rows;
}

struct FillCase {
    const char* name;
    TRect rect;  // designed pixels, on a 3 x 2 picture
    Rows expected;
};

class ScaledFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ScaledFillTest, CoversTheDoubledPixelsClipped) {
    TBitmap picture;
    Compose(picture, 3, 2, 2);
    picture.Canvas()->Brush.Color = 0x0000FF;  // red
    picture.Canvas()->FillRect(GetParam().rect);
    EXPECT_EQ(RowsOf(picture), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ScaledFillTest,
    ::testing::Values(
        FillCase{"OnePixel", Rect(1, 0, 2, 1),
                 {{W, W, R, R, W, W}, {W, W, R, R, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}}},
        FillCase{"PastTheBottomRight", Rect(2, 1, 99, 99),
                 {{W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, R, R}, {W, W, W, W, R, R}}},
        FillCase{"FromAboveTheTopLeft", Rect(-4, -4, 1, 1),
                 {{R, R, W, W, W, W}, {R, R, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}}},
        FillCase{"FarOutsideOverflowsNothing", Rect(0x7FFFFFF0, 0, 0x7FFFFFFF, 2),
                 {{W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DrawCase {
    const char* name;
    int x, y;  // designed pixels, on a 3 x 2 picture
    Rows expected;
};

class ScaledDrawTest : public ::testing::TestWithParam<DrawCase> {};

// Each pixel of the stamp becomes a 2 x 2 square: the nearest-pixel enlargement.
TEST_P(ScaledDrawTest, EnlargesEachPixelToASquareClipped) {
    TBitmap picture, stamp;
    Compose(picture, 3, 2, 2);
    stamp.SetSize(2, 2);
    stamp.SetPixel(0, 0, G);
    stamp.SetPixel(1, 0, Y);
    stamp.SetPixel(0, 1, Y);
    stamp.SetPixel(1, 1, R);
    picture.Canvas()->Draw(GetParam().x, GetParam().y, &stamp);
    EXPECT_EQ(RowsOf(picture), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ScaledDrawTest,
    ::testing::Values(
        DrawCase{"Inside", 1, 0, {{W, W, G, G, Y, Y}, {W, W, G, G, Y, Y}, {W, W, Y, Y, R, R}, {W, W, Y, Y, R, R}}},
        DrawCase{"AboveTheTopLeft", -1, -1,
                 {{R, R, W, W, W, W}, {R, R, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}}},
        DrawCase{"PastTheRightAndBottom", 2, 1,
                 {{W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, G, G}, {W, W, W, W, G, G}}},
        DrawCase{"WhollyOutside", 3, 0,
                 {{W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}, {W, W, W, W, W, W}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ScaledTextTest : public ::testing::Test {
protected:
    void SetUp() override { Headless::Reset(); }
};

// The headless glyph box of a character of height h at scale s fills the cell's rows and
// columns but its last, and its first row, in device pixels: drawn at the scale, it keeps a
// one-pixel margin; text drawn at 1 and enlarged would have a two-pixel one.
TEST_F(ScaledTextTest, TextGoesToThePlatformAtTheScaleAndTheDoubledPlace) {
    TBitmap picture;
    Compose(picture, 8, 6, 2);
    picture.Canvas()->Font.Height = -4;
    picture.Canvas()->Font.Color = 0x0000FF;  // red
    picture.Canvas()->TextOut(2, 1, "A");
    ASSERT_EQ(Headless::TextCalls().size(), 1u);
    const Headless::TextCall& call = Headless::TextCalls()[0];
    EXPECT_EQ(call.text, "A");
    EXPECT_EQ(call.x, 4);
    EXPECT_EQ(call.y, 2);
    EXPECT_EQ(call.font.Scale, 2);
    EXPECT_EQ(call.font.Height, -4);  // the height stays the designed one; the scale says how big
    // The cell is columns 4..7 and rows 2..9 of the device pixels; the box leaves its first row
    // and its last column.
    EXPECT_EQ(picture.Pixel(4, 2), W);
    EXPECT_EQ(picture.Pixel(4, 3), R);
    EXPECT_EQ(picture.Pixel(6, 8), R);
    EXPECT_EQ(picture.Pixel(7, 3), W);
    EXPECT_EQ(picture.Pixel(3, 3), W);
    EXPECT_EQ(picture.Pixel(4, 9), W);
}

TEST_F(ScaledTextTest, WidthsAreDesignedPixelsAtEveryScale) {
    const std::string text = "Ab設定";  // two narrow and two wide characters
    for (int scale : {1, 2, 3}) {
        TBitmap picture;
        Compose(picture, 1, 1, scale);
        picture.Canvas()->Font.Height = -12;
        EXPECT_EQ(picture.Canvas()->TextWidth(text), 6 + 6 + 12 + 12) << "scale " << scale;
    }
    // The platform measured at the scale: its advance is the scaled one.
    EXPECT_EQ(Platform::RenderText(nullptr, 0, 0, {"", -12, 0, 2}, 0, 0, 0, text), 2 * 36);
    EXPECT_TRUE(Headless::TextCalls().empty());  // measuring draws nothing
}

// What works in a bitmap's own pixels refuses a scale rather than draw in the wrong place.
TEST(ScaledCanvasTest, DrawsInTheBitmapsOwnPixelsRefuseAScale) {
    TBitmap picture, stamp;
    Compose(picture, 2, 2, 2);
    stamp.SetSize(1, 1);
    EXPECT_THROW(picture.Canvas()->CopyRect(Rect(0, 0, 1, 1), stamp.Canvas(), Rect(0, 0, 1, 1)), Exception);
    EXPECT_THROW(picture.Canvas()->Draw(0, 0, &stamp, Rect(0, 0, 1, 1)), Exception);
    EXPECT_THROW(picture.Canvas()->Draw(0, 0, &stamp, std::vector<TRect>{Rect(0, 0, 1, 1)}), Exception);
    EXPECT_THROW(picture.Canvas()->FillRuns(0, 0, TPixelRuns{}), Exception);
    EXPECT_THROW(picture.Canvas()->SetScale(0), Exception);
    TCanvas window;
    EXPECT_THROW(window.SetScale(2), Exception);
}

}  // namespace
