// A saver window far larger than any screen (a preview host may be up to 32767 pixels a
// side): nothing the program makes or presents may grow with the window's area, only with
// its width. The band is presented; the rest is the window's own background.
#include <string>

#include "AllocationWatch.h"
#include "ProgramFixture.h"

namespace {

struct HugeCase {
    const char* name;
    int hostWidth, hostHeight;      // 0: full screen
    int screenWidth, screenHeight;
    int rows;                       // rows of the band
};

void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

class HugeWindowTest : public ProgramTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeWindowTest, OnlyTheBandIsMadeAndPresented) {
    const HugeCase& c = GetParam();
    Headless::SetScreenSize(c.screenWidth, c.screenHeight);
    std::string arguments = "/s";
    int width = c.screenWidth;
    if (c.hostWidth != 0) {
        const Platform::Handle host = Headless::CreateHostWindow(0, 0, c.hostWidth, c.hostHeight);
        arguments = "/p " + std::to_string(host);
        width = c.hostWidth;
    }
    int presents = 0;
    std::size_t rowsDrawn = 0;
    int firstRow = 0, lastRow = 0;
    Headless::CallAt(At(1000), [&] {
        const auto& rows = Headless::Window(MainWindow())->rows;
        presents = Headless::Window(MainWindow())->presents;
        rowsDrawn = rows.size();
        if (!rows.empty()) {
            firstRow = rows.begin()->first;
            lastRow = rows.rbegin()->first;
        }
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    // A band's worth of pixels is the most any one piece may take; far more than that is
    // refused, so the run cannot take the machine's memory.
    const std::size_t band = 4u * static_cast<std::size_t>(width) * 204u;
    std::size_t largest = 0;
    int refused = 0;
    {
        AllocationWatch watch(4 * band);
        EXPECT_EQ(Run(arguments), 0);
        largest = watch.Largest();
        refused = watch.Refused();
    }
    EXPECT_LE(largest, band);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Headless::TimedOut());
    EXPECT_GE(presents, 10);  // frames were drawn all along
    // Only what changed is presented, and only ever inside the band in the window's middle.
    const int height = c.hostHeight != 0 ? c.hostHeight : c.screenHeight;
    const int bandTop = (height - c.rows) / 2;
    EXPECT_LE(rowsDrawn, static_cast<std::size_t>(c.rows));
    if (rowsDrawn > 0) {
        EXPECT_GE(firstRow, bandTop);
        EXPECT_LT(lastRow, bandTop + c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HugeWindowTest,
                         ::testing::Values(HugeCase{"PreviewIn32767x32767Host", 32767, 32767, 1024, 768, 204},
                                           HugeCase{"FullScreen32767Wide", 0, 0, 32767, 768, 160}),
                         [](const ::testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

}  // namespace
