// What the window shows while notes fly: the saver sends only the parts of the band that
// changed, and the window must still hold exactly what a copy of the whole band would give.
#include <algorithm>

#include "ProgramFixture.h"

namespace {

struct ScreenCase {
    int width, height;
    bool cycleColors;
};

class ScreenPixelsTest : public ProgramTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Compares every pixel of the window with the band copied whole to the middle, black
    // elsewhere; counts the pixels that differ.
    int Mismatches() const {
        const TBitmap& band = *SaverForm->BandBitmap;
        const std::vector<std::uint32_t> pixels = Headless::ClientPixels(MainWindow());
        int width = 0, height = 0;
        Headless::ClientSize(MainWindow(), width, height);
        const int top = (height - band.GetHeight()) / 2;
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(width), 0);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const bool inBand = y >= top && y < top + band.GetHeight();
            const std::uint32_t* expected = inBand ? band.Pixels() + static_cast<std::ptrdiff_t>(y - top) * band.GetWidth() : black.data();
            const std::uint32_t* shown = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            // Whole rows first: the pixel loop runs only for a row that differs.
            if (std::equal(shown, shown + width, expected)) continue;
            for (int x = 0; x < width; ++x) wrong += shown[x] != expected[x];
        }
        return wrong;
    }
};

TEST_P(ScreenPixelsTest, AfterEveryFrameTheWindowShowsTheWholeBand) {
    const ScreenCase c = GetParam();
    Headless::SetScreenSize(c.width, c.height);
    Headless::SetCursorPos(0, 0);
    Headless::SetRunLimit(60000);
    if (c.cycleColors) Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", REG_DWORD, std::string("\1\0\0\0", 4));
    // Long enough for every slot to cross the screen and start over. Each
    // check falls between two frames.
    constexpr int Checks = 160;
    std::vector<int> wrong;
    for (int i = 0; i < Checks; ++i)
        Headless::CallAt(At(125 + 50 * static_cast<std::uint64_t>(i)), [&] { wrong.push_back(Mismatches()); });
    Headless::CallAt(At(125 + 50 * Checks), [&] { Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0); });
    ASSERT_EQ(Run("/s"), 0);
    ASSERT_EQ(wrong.size(), static_cast<std::size_t>(Checks));
    for (int i = 0; i < Checks; ++i) ASSERT_EQ(wrong[static_cast<std::size_t>(i)], 0) << "check " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenPixelsTest,
                         ::testing::Values(ScreenCase{640, 480, false}, ScreenCase{1024, 768, true},
                                           ScreenCase{1280, 720, false}));

}  // namespace
