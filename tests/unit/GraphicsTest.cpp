// Pixel operations: the stretching copy (AND where a dimension shrinks, repeat where it
// grows), clipped fills and draws, and image lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "framework/ImgList.h"

namespace {

// A bitmap from rows of pixels.
void Fill(TBitmap& bitmap, const std::vector<std::vector<std::uint32_t>>& rows) {
    bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) bitmap.SetPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

std::vector<std::vector<std::uint32_t>> Rows(const TBitmap& bitmap) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(bitmap.GetHeight()));
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) rows[static_cast<std::size_t>(y)].push_back(bitmap.Pixel(x, y));
    return rows;
}

constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, Y = 0xFFFF00, W = 0xFFFFFF, K = 0;

TEST(CopyRectTest, ShrinkingCombinesMergedPixelsByAnd) {
    TBitmap source, dest;
    // A thin yellow stroke next to black comes out black; yellow and green give green.
    Fill(source, {{Y, K, Y, G}, {Y, K, Y, G}});
    dest.SetSize(2, 2);
    dest.Canvas()->CopyRect(Rect(0, 0, 2, 2), source.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Rows(dest), (std::vector<std::vector<std::uint32_t>>{{K, G}, {K, G}}));
}

TEST(CopyRectTest, GrowingRepeatsPixels) {
    TBitmap source, dest;
    Fill(source, {{R, G}});
    dest.SetSize(4, 2);
    dest.Canvas()->CopyRect(Rect(0, 0, 4, 2), source.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(Rows(dest), (std::vector<std::vector<std::uint32_t>>{{R, R, G, G}, {R, R, G, G}}));
}

TEST(CopyRectTest, AxesScaleIndependentlyAndEdgesAreExclusive) {
    TBitmap source, dest;
    // Shrink x by 2 (AND), grow y by 2 (repeat); the source's last row and column are not copied.
    Fill(source, {{Y, R, W}, {G, W, W}, {W, W, W}});
    dest.SetSize(1, 4);
    dest.Canvas()->CopyRect(Rect(0, 0, 1, 4), source.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Rows(dest), (std::vector<std::vector<std::uint32_t>>{{R}, {R}, {G}, {G}}));
}

TEST(CopyRectTest, SameSizeIsAPixelCopyAndClipsToTheDestination) {
    TBitmap source, dest;
    Fill(source, {{R, G}, {Y, W}});
    Fill(dest, {{K, K}, {K, K}});
    dest.Canvas()->CopyRect(Rect(1, 1, 3, 3), source.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Rows(dest), (std::vector<std::vector<std::uint32_t>>{{K, K}, {K, R}}));
}

TEST(CanvasTest, FillRectAndDrawClipAtEveryEdge) {
    TBitmap band, stamp;
    Fill(band, {{K, K, K}, {K, K, K}, {K, K, K}});
    band.Canvas()->Brush.Color = 0x0000FF;  // red in the class library's layout
    band.Canvas()->FillRect(Rect(-5, 2, 99, 99));
    Fill(stamp, {{G, Y}, {Y, G}});
    band.Canvas()->Draw(-1, -1, &stamp);
    band.Canvas()->Draw(2, 0, &stamp);
    EXPECT_EQ(Rows(band), (std::vector<std::vector<std::uint32_t>>{{G, K, G}, {K, K, Y}, {R, R, R}}));
}

// Drawing wholly outside a bitmap (as the saver's cells do beyond the band's right edge in the
// first frames) changes nothing and touches no memory outside its pixels. A zero-wide bitmap
// has no pixel buffer at all, so an offset taken before clipping lands on a null pointer. The
// bitmap is white, so that erasing to black would show as well.
struct OutsideCase {
    const char* name;
    int width, height;  // the bitmap drawn on
    TRect place;        // where the fill, copy or stamp goes
};

enum class Operation { FillRect, CopyRect, Draw, DrawPart, DrawInk, EraseInk };

struct OutsideParam {
    Operation operation;
    OutsideCase place;
};

void PrintTo(const OutsideParam& p, std::ostream* os) { *os << p.place.name; }

// Every operation at every place; the stamps only where a stamp can have the place's size.
std::vector<OutsideParam> OutsideParams() {
    const OutsideCase places[] = {
        {"BeyondTheRightEdge", 4, 2, Rect(6, 0, 9, 2)},  {"FarBeyondTheRightEdge", 4, 2, Rect(400, 1, 409, 2)},
        {"BelowTheBottom", 4, 2, Rect(0, 3, 4, 5)},      {"LeftOfTheLeftEdge", 4, 2, Rect(-5, 0, -1, 2)},
        {"AboveTheTop", 4, 2, Rect(0, -3, 4, -1)},       {"EmptyInside", 4, 2, Rect(2, 0, 2, 2)},
        {"InvertedInside", 4, 2, Rect(3, 0, 1, 2)},      {"OnAZeroWideBitmap", 0, 2, Rect(1, 0, 3, 2)},
        {"OnAZeroHighBitmap", 4, 0, Rect(0, 1, 4, 3)},
    };
    std::vector<OutsideParam> params;
    for (Operation operation : {Operation::FillRect, Operation::CopyRect, Operation::Draw, Operation::DrawPart,
                                Operation::DrawInk, Operation::EraseInk})
        for (const OutsideCase& place : places)
            if (operation == Operation::FillRect || operation == Operation::CopyRect ||
                (place.place.Width() > 0 && place.place.Height() > 0))
                params.push_back({operation, place});
    return params;
}

std::string OutsideName(const ::testing::TestParamInfo<OutsideParam>& info) {
    const char* const names[] = {"FillRect", "CopyRect", "Draw", "DrawPart", "DrawInk", "EraseInk"};
    return std::string(names[static_cast<int>(info.param.operation)]) + "_" + info.param.place.name;
}

class OutsideTest : public ::testing::TestWithParam<OutsideParam> {};

TEST_P(OutsideTest, ChangesNothing) {
    const OutsideCase& c = GetParam().place;
    TBitmap target;
    target.SetSize(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) target.SetPixel(x, y, W);
    const auto before = Rows(target);
    TBitmap stamp;
    stamp.SetSize(std::max(c.place.Width(), 1), std::max(c.place.Height(), 1));
    stamp.Canvas()->Brush.Color = 0x0000FF;
    stamp.Canvas()->FillRect(Rect(0, 0, stamp.GetWidth(), stamp.GetHeight()));
    TImageList list(nullptr);  // the stamp as an image, all of it ink
    list.SetWidth(stamp.GetWidth());
    list.SetHeight(stamp.GetHeight());
    list.Add(&stamp, nullptr);
    switch (GetParam().operation) {
        case Operation::FillRect:
            target.Canvas()->Brush.Color = 0x0000FF;
            target.Canvas()->FillRect(c.place);
            break;
        case Operation::CopyRect:
            target.Canvas()->CopyRect(c.place, stamp.Canvas(), Rect(0, 0, stamp.GetWidth(), stamp.GetHeight()));
            break;
        case Operation::Draw:
            target.Canvas()->Draw(c.place.Left, c.place.Top, &stamp);
            break;
        case Operation::DrawPart:
            target.Canvas()->Draw(c.place.Left, c.place.Top, &stamp, Rect(-2, -2, stamp.GetWidth() + 2, stamp.GetHeight() + 2));
            break;
        case Operation::DrawInk:
            list.DrawInk(target.Canvas(), c.place.Left, c.place.Top, 0);
            break;
        case Operation::EraseInk:
            list.EraseInk(target.Canvas(), c.place.Left, c.place.Top, 0);
            break;
    }
    EXPECT_EQ(Rows(target), before);
}

INSTANTIATE_TEST_SUITE_P(Places, OutsideTest, ::testing::ValuesIn(OutsideParams()), OutsideName);

TEST(ImageListTest, SizeChangesEmptyTheListAndDrawsAreOpaque) {
    TImageList list(nullptr);
    list.SetWidth(2);
    list.SetHeight(1);
    TBitmap cell;
    Fill(cell, {{R, K}});
    EXPECT_EQ(list.Add(&cell, nullptr), 0);
    Fill(cell, {{G, G}});
    EXPECT_EQ(list.Add(&cell, nullptr), 1);
    EXPECT_EQ(list.Count(), 2);

    TBitmap target;
    Fill(target, {{W, W, W}});
    list.Draw(target.Canvas(), 1, 0, 0);  // the black pixel replaces white: no mask
    EXPECT_EQ(Rows(target), (std::vector<std::vector<std::uint32_t>>{{W, R, K}}));
    list.Draw(target.Canvas(), 2, 0, 1);
    EXPECT_EQ(Rows(target), (std::vector<std::vector<std::uint32_t>>{{W, R, G}}));

    list.SetHeight(1);
    EXPECT_EQ(list.Count(), 0);
    list.Draw(target.Canvas(), 0, 0, 0);  // nothing left to draw
    EXPECT_EQ(Rows(target), (std::vector<std::vector<std::uint32_t>>{{W, R, G}}));
}

TEST(ColorTest, PixelsIgnoreTheHighByteAndSwapRedAndBlue) {
    EXPECT_EQ(ColorToPixel(0x7F7777FF), 0xFF7777u);
    EXPECT_EQ(ColorToPixel(clWhite), 0xFFFFFFu);
    EXPECT_EQ(ColorToPixel(0x00FF0000), 0x0000FFu);
}

}  // namespace
