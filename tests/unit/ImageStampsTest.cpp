// Stamps by ink against the plain way of drawing a frame: after every frame the bitmap must
// hold exactly what filling it black and drawing every stamp opaquely in order gives, and
// every pixel that differs from the frame before must lie in a rectangle Changed() names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "framework/ImageStamps.h"
#include "framework/ImgList.h"

namespace {

constexpr std::uint32_t Red = 0xD60000, Blue = 0x185ABD, Pale = 0xF0F0F0, Black = 0;
constexpr int CellWidth = 48, CellHeight = 64;

enum Shape { Note, Pair, Dark, Full, Dots };

// The images: a note (a thin stem over a wide head, with a highlight apart from the head by a
// short black gap), a pair (two stems joined by a beam, far apart below it), one without any
// ink, one that is ink to every edge, and a scatter of dots on black.
void Paint(TBitmap& cell, Shape shape) {
    cell.SetSize(CellWidth, CellHeight);
    TCanvas* canvas = cell.Canvas();
    canvas->Brush.Color = clBlack;
    canvas->FillRect(Rect(0, 0, CellWidth, CellHeight));
    auto fill = [&](std::uint32_t pixel, TRect r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) cell.SetPixel(x, y, pixel);
    };
    switch (shape) {
        case Note:
            fill(Red, Rect(30, 2, 33, 46));
            fill(Red, Rect(4, 46, 34, 62));
            fill(Pale, Rect(38, 50, 40, 52));
            break;
        case Pair:
            fill(Blue, Rect(2, 2, 46, 10));
            fill(Blue, Rect(2, 10, 5, 60));
            fill(Blue, Rect(43, 10, 46, 60));
            break;
        case Dark:
            break;
        case Full:
            fill(Pale, Rect(0, 0, CellWidth, CellHeight));
            fill(Black, Rect(10, 10, 20, 20));
            break;
        case Dots:
            for (int y = 0; y < CellHeight; y += 7)
                for (int x = (y / 7) % 5; x < CellWidth; x += 11) cell.SetPixel(x, y, Red);
            break;
    }
}

struct Placed {
    Shape shape;
    int x, y;
};
using Frame = std::vector<Placed>;

class ImageStampsTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.SetWidth(CellWidth);
        list_.SetHeight(CellHeight);
        for (Shape shape : {Note, Pair, Dark, Full, Dots}) {
            TBitmap cell;
            Paint(cell, shape);
            list_.Add(&cell, nullptr);
        }
        for (TBitmap* bitmap : {&band_, &expected_}) {
            bitmap->SetSize(200, 120);
            bitmap->Canvas()->Brush.Color = clBlack;
            bitmap->Canvas()->FillRect(Rect(0, 0, 200, 120));
        }
    }

    // Draws the frame both ways and compares; `name` says which frame failed.
    void Check(TImageStamps& stamps, const Frame& frame, const std::string& name) {
        const std::vector<std::uint32_t> before(expected_.Pixels(), expected_.Pixels() + 200 * 120);
        expected_.Canvas()->FillRect(Rect(0, 0, 200, 120));
        for (const Placed& p : frame) list_.Draw(expected_.Canvas(), p.x, p.y, p.shape);

        stamps.Clear();
        for (const Placed& p : frame) stamps.Draw(&list_, p.x, p.y, p.shape);
        const std::vector<TRect>& changed = stamps.Changed();

        int wrong = 0, unnamed = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * 200 + x;
                wrong += band_.Pixels()[at] != expected_.Pixels()[at];
                if (before[at] == expected_.Pixels()[at]) continue;
                bool named = false;
                for (const TRect& r : changed) named |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                unnamed += !named;
            }
        EXPECT_EQ(wrong, 0) << name << ": pixels unlike the plain drawing";
        EXPECT_EQ(unnamed, 0) << name << ": changed pixels outside every named rectangle";
        // A stamp and the one it replaces take at most four rectangles (their upper parts and
        // their lower parts, each pair apart).
        EXPECT_LE(changed.size(), 4 * std::max(frame.size(), lastCount_)) << name;
        lastCount_ = frame.size();
    }

    TImageList list_{nullptr};
    TBitmap band_, expected_;
    std::size_t lastCount_ = 0;
};

// Frames in a row, each starting from the one before: the places where drawing by ink could
// leave something behind or take too much away.
struct Sequence {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class StampSequenceTest : public ImageStampsTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(StampSequenceTest, EveryFrameIsThePlainDrawing) {
    TImageStamps stamps(&band_);
    for (std::size_t k = 0; k < GetParam().frames.size(); ++k)
        Check(stamps, GetParam().frames[k], std::string(GetParam().name) + " frame " + std::to_string(k));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StampSequenceTest,
    ::testing::Values(
        // A note drifting left a third of its width a frame, out over the left edge.
        Sequence{"DriftingOutLeft",
                 {{{Note, 60, 30}}, {{Note, 44, 28}}, {{Note, 28, 31}}, {{Note, 12, 30}}, {{Note, -4, 27}},
                  {{Note, -20, 30}}, {{Note, -36, 30}}, {{Note, -52, 30}}, {}}},
        // Cut by every edge, the cell larger than the bitmap is high in the last frame.
        Sequence{"CutAtEveryEdge",
                 {{{Pair, -20, -30}, {Note, 180, 90}, {Full, 170, -40}, {Dots, -30, 100}},
                  {{Pair, -24, -28}, {Note, 176, 92}, {Full, 166, -38}, {Dots, -34, 98}},
                  {{Full, 10, -10}, {Full, 150, 70}},
                  {{Full, 100, 119}, {Full, 100, -63}, {Full, 199, 0}, {Full, -47, 50}}}},
        // A later stamp hides an earlier one's ink with its black, however they overlap,
        // also one with no ink at all.
        Sequence{"LaterStampsHideEarlierInk",
                 {{{Note, 50, 20}, {Pair, 50, 20}},
                  {{Note, 46, 22}, {Pair, 56, 18}},
                  {{Pair, 40, 20}, {Note, 44, 24}, {Dark, 30, 30}},
                  {{Pair, 40, 20}, {Dark, 40, 20}, {Note, 90, 40}},
                  {{Full, 60, 30}, {Dots, 70, 40}, {Dark, 80, 50}}}},
        // A stamp lands where a later slot's stamp was: taking the old one away after the new
        // earlier one is drawn must not take the new one with it.
        Sequence{"ANewStampUnderAnOldLaterOne",
                 {{{Note, 10, 20}, {Pair, 100, 40}},
                  {{Note, 96, 38}, {Pair, 140, 40}},
                  {{Full, 120, 30}, {Pair, 150, 40}},
                  {{Full, 140, 36}, {Note, 0, 0}}}},
        // Far jumps (a note starting over), and frames with more or fewer stamps than before.
        Sequence{"JumpsAndChangingCounts",
                 {{{Note, 140, 20}},
                  {{Note, 0, 30}, {Pair, 100, 50}, {Dots, 60, 10}},
                  {{Note, 150, 30}},
                  {},
                  {{Dots, 60, 10}, {Dots, 62, 12}, {Dots, 64, 14}, {Dots, 66, 16}},
                  {{Dots, 61, 10}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Many frames of stamps wandering, overlapping and leaving the bitmap, from a fixed seed.
TEST_F(ImageStampsTest, WanderingStampsMatchThePlainDrawingEveryFrame) {
    TImageStamps stamps(&band_);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> step(-20, 8), bob(-5, 5), shape(0, 4), jump(0, 30);
    Frame frame;
    for (int i = 0; i < 7; ++i) frame.push_back({static_cast<Shape>(shape(random)), 30 * i, 10 * (i % 5)});
    for (int k = 0; k < 300; ++k) {
        for (Placed& p : frame) {
            p.x += step(random);
            p.y += bob(random);
            if (p.x < -CellWidth - 10 || jump(random) == 0) {
                p = {static_cast<Shape>(shape(random)), 200 - jump(random), jump(random) * 4 - 30};
            }
        }
        Check(stamps, frame, "frame " + std::to_string(k));
        if (HasFailure()) return;
    }
}

// The ink of an image: over black, drawing only it is the whole draw, and erasing it leaves
// black; the two rectangles hold all of it, in less room than the one around it.
TEST_F(ImageStampsTest, InkIsWhatAnOpaqueDrawChangesOnBlack) {
    for (Shape shape : {Note, Pair, Dark, Full, Dots}) {
        TBitmap byInk, whole;
        for (TBitmap* b : {&byInk, &whole}) {
            b->SetSize(CellWidth + 6, CellHeight + 6);
            b->Canvas()->Brush.Color = clBlack;
            b->Canvas()->FillRect(Rect(0, 0, CellWidth + 6, CellHeight + 6));
        }
        list_.DrawInk(byInk.Canvas(), 3, 3, shape);
        list_.Draw(whole.Canvas(), 3, 3, shape);
        const TImageInk& ink = list_.Ink(shape);
        int unlike = 0, outside = 0;
        for (int y = 0; y < CellHeight + 6; ++y)
            for (int x = 0; x < CellWidth + 6; ++x) {
                unlike += byInk.Pixel(x, y) != whole.Pixel(x, y);
                if (whole.Pixel(x, y) == Black) continue;
                auto in = [&](const TRect& r) { return x - 3 >= r.Left && x - 3 < r.Right && y - 3 >= r.Top && y - 3 < r.Bottom; };
                outside += !in(ink.Runs.Bounds) || !(in(ink.Upper) || in(ink.Lower));
            }
        EXPECT_EQ(unlike, 0) << "shape " << shape;
        EXPECT_EQ(outside, 0) << "shape " << shape;
        list_.EraseInk(byInk.Canvas(), 3, 3, shape);
        int lit = 0;
        for (int y = 0; y < CellHeight + 6; ++y)
            for (int x = 0; x < CellWidth + 6; ++x) lit += byInk.Pixel(x, y) != Black;
        EXPECT_EQ(lit, 0) << "shape " << shape;
    }
    // The note's stem and head apart need far less than the rectangle around both.
    const TImageInk& note = list_.Ink(Note);
    const auto area = [](const TRect& r) { return r.Right > r.Left ? r.Width() * r.Height() : 0; };
    EXPECT_LT(area(note.Upper) + area(note.Lower), area(note.Runs.Bounds) / 2);
    EXPECT_EQ(area(list_.Ink(Dark).Runs.Bounds), 0);
}

}  // namespace
