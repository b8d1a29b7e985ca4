// The Wayland backend's arithmetic (platform/wayland/WaylandSizes.h): an output's logical place
// with and without xdg-output, buffer sizes at the limits of wl_shm, where a buffer lies in a
// picture shown in place, when a scale change makes the saver's buffers again, WM_SIZE's
// parameter for tall windows, and the pointer's size.
#include "platform/wayland/WaylandSizes.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace WaylandSizes;

struct PlaceCase {
    const char* name;
    OutputFacts facts;
    Place expected;
};

class LogicalPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LogicalPlaceTest, ComesFromXdgOutputElseFromTheGeometryAndMode) {
    const PlaceCase& c = GetParam();
    const Place p = LogicalPlace(c.facts);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
    EXPECT_EQ(p.Width, c.expected.Width);
    EXPECT_EQ(p.Height, c.expected.Height);
}

OutputFacts Facts(int gx, int gy, int transform, int mw, int mh, int scale) {
    OutputFacts f;
    f.GeometryX = gx;
    f.GeometryY = gy;
    f.Transform = transform;
    f.ModeWidth = mw;
    f.ModeHeight = mh;
    f.Scale = scale;
    return f;
}

OutputFacts WithXdg(OutputFacts f, int x, int y, int w, int h) {
    f.Xdg = true;
    f.XdgX = x;
    f.XdgY = y;
    f.XdgWidth = w;
    f.XdgHeight = h;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LogicalPlaceTest,
    ::testing::Values(
        // Without xdg-output the second output lies where wl_output.geometry puts it, not at 0,0.
        PlaceCase{"GeometryBesideTheFirst", Facts(1280, 0, 0, 1280, 720, 1), {1280, 0, 1280, 720}},
        PlaceCase{"GeometryScaled", Facts(0, 720, 0, 3840, 2160, 2), {0, 720, 1920, 1080}},
        PlaceCase{"QuarterTurnSwapsTheSides", Facts(0, 0, 1, 1920, 1080, 1), {0, 0, 1080, 1920}},
        PlaceCase{"FlippedQuarterTurnToo", Facts(0, 0, 7, 1920, 1080, 1), {0, 0, 1080, 1920}},
        PlaceCase{"HalfTurnKeepsThem", Facts(0, 0, 2, 1920, 1080, 1), {0, 0, 1920, 1080}},
        // xdg-output's word wins over the geometry (sway's geometry and logical place agree; a
        // fractional scale's logical size is its own).
        PlaceCase{"XdgOutputWins", WithXdg(Facts(5, 5, 0, 1280, 720, 2), 1280, 0, 853, 480), {1280, 0, 853, 480}},
        PlaceCase{"XdgPlaceWithoutSize", WithXdg(Facts(0, 0, 0, 1280, 720, 1), 100, 50, 0, 0), {100, 50, 1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BufferForTest, SizesInDevicePixelsWithinWlShm) {
    const auto b = BufferFor(1920, 1080, 2);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Width, 3840);
    EXPECT_EQ(b->Height, 2160);
    EXPECT_EQ(b->Stride, 3840 * 4);
    EXPECT_EQ(b->Bytes, 3840u * 2160u * 4u);
    // The largest pool wl_shm can name is INT32_MAX bytes: one pixel row more is refused,
    // as are sizes whose products overflow an int.
    EXPECT_TRUE(BufferFor(16384, 32767, 1));
    EXPECT_FALSE(BufferFor(16384, 32768, 1));
    EXPECT_FALSE(BufferFor(40000, 40000, 2));
    EXPECT_FALSE(BufferFor(INT_MAX, 1, 1));
    EXPECT_FALSE(BufferFor(0, 720, 1));
    EXPECT_FALSE(BufferFor(1280, 0, 1));
    EXPECT_FALSE(BufferFor(1280, 720, 0));
}

// The band of a 1280x720 output (160 rows from row 280) in a file with a whole output's room
// above and below it: the buffer starts 280 rows before the band's first pixel. A band placed
// lower than the room reaches, or a buffer that would run past the file, has no place.
struct InPlaceCase {
    const char* name;
    std::uint64_t pictureAt;
    int row;
    std::optional<std::uint64_t> expected;
};

class InPlaceOffsetTest : public ::testing::TestWithParam<InPlaceCase> {};

constexpr std::uint64_t Row = 1280 * 4, Screen = Row * 720, Band = Row * 160, File = Screen + Band + Screen;

TEST_P(InPlaceOffsetTest, PutsThePicturesRowsOnTheBuffersRows) {
    const InPlaceCase& c = GetParam();
    EXPECT_EQ(InPlaceOffset(c.pictureAt, c.row, Row, Screen, File), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Band, InPlaceOffsetTest,
    ::testing::Values(
        InPlaceCase{"InTheMiddle", Screen, 280, Screen - 280 * Row},
        InPlaceCase{"AtTheTop", Screen, 0, Screen},
        InPlaceCase{"AtTheLastRowTheRoomReaches", Screen, 720, 0},
        InPlaceCase{"LowerThanTheRoomReaches", Screen, 721, std::nullopt},
        // A part further into the picture: its own row, the same buffer.
        InPlaceCase{"APartOfThePicture", Screen + 100 * Row, 380, Screen - 280 * Row},
        // Above the buffer's top: the buffer starts further on, as long as it ends in the file.
        InPlaceCase{"AboveTheTopWithinTheFile", Screen, -160, Screen + Band},
        InPlaceCase{"AboveTheTopPastTheFile", Screen, -161, std::nullopt},
        InPlaceCase{"PastTheFile", File + 4, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InPlaceOffsetTest, RefusesSizesThatCannotBeOne) {
    EXPECT_FALSE(InPlaceOffset(Screen, 280, 0, Screen, File));
    EXPECT_FALSE(InPlaceOffset(Screen, 280, Row, File + 1, File));
    EXPECT_FALSE(InPlaceOffset(Screen, INT_MIN, Row, Screen, File));
    EXPECT_FALSE(InPlaceOffset(Screen, INT_MAX, Row, Screen, File));
}

// One scale change, step by step, as compositors tell it: buffers are made once, when the
// configured size and the output's scale and size agree, never in between.
struct Step {
    int configuredWidth, configuredHeight;
    Place output;
    int scale;
    Rebuild expected;
};

struct ChangeCase {
    const char* name;
    Buffers start;
    std::vector<Step> steps;
};

class SaverRebuildTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SaverRebuildTest, MakesTheBuffersOnceWhenSizeAndScaleAgree) {
    const ChangeCase& c = GetParam();
    Buffers buffers = c.start;
    int made = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const Rebuild r = SaverRebuild(s.configuredWidth, s.configuredHeight, buffers, s.output, s.scale);
        EXPECT_EQ(static_cast<int>(r), static_cast<int>(s.expected)) << "step " << i;
        if (r == Rebuild::Now) {
            ++made;
            buffers = Buffers{s.configuredWidth * s.scale, s.configuredHeight * s.scale, s.scale};
        }
    }
    EXPECT_LE(made, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SaverRebuildTest,
    ::testing::Values(
        // sway: the surface's new size first, then the output's scale and size with its done.
        ChangeCase{"ConfigureFirst",
                   {1280, 2160, 1},
                   {{640, 1080, {0, 0, 1280, 2160}, 1, Rebuild::Wait},
                    {640, 1080, {0, 0, 640, 1080}, 2, Rebuild::Now},
                    {640, 1080, {0, 0, 640, 1080}, 2, Rebuild::None}}},
        // The other order: a 4K output's scale goes to 2 while the configured size is still its
        // whole width; a 7680x4320 buffer would be made if the scale alone were followed.
        ChangeCase{"ScaleFirst",
                   {3840, 2160, 1},
                   {{3840, 2160, {0, 0, 1920, 1080}, 2, Rebuild::Wait},
                    {1920, 1080, {0, 0, 1920, 1080}, 2, Rebuild::Now}}},
        // Nothing changed: a configure of the same size makes nothing.
        ChangeCase{"SameConfigureAgain", {1280, 720, 1}, {{1280, 720, {0, 0, 1280, 720}, 1, Rebuild::None}}},
        // A surface's first configure, no buffers yet.
        ChangeCase{"FirstConfigure", {0, 0, 1}, {{1280, 720, {0, 0, 1280, 720}, 1, Rebuild::Now}}},
        // Not configured yet: nothing to make.
        ChangeCase{"NotConfigured", {0, 0, 1}, {{0, 0, {0, 0, 1280, 720}, 1, Rebuild::None}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SizeParamTest, CarriesTallSizesAsUnsignedWords) {
    // From 32768 rows the height's word has its top bit set: it is still a size, not a sign,
    // and the parameter is the two words side by side, as Windows' MAKELPARAM makes it.
    for (const int height : {720, 32767, 32768, 40000, 65535}) {
        const std::intptr_t p = SizeParam(1280, height);
        EXPECT_EQ(p, static_cast<std::intptr_t>(static_cast<std::uint32_t>(height) << 16 | 1280u)) << height;
        EXPECT_EQ(p & 0xFFFF, 1280) << height;
        EXPECT_EQ((p >> 16) & 0xFFFF, height) << height;
    }
}

struct CursorCase {
    const char* name;
    const char* setting;
    int size;
};

class CursorSizeTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorSizeTest, TakesXcursorSizeWhereItIsANumber) {
    EXPECT_EQ(CursorSize(GetParam().setting), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Settings, CursorSizeTest,
                         ::testing::Values(CursorCase{"Unset", nullptr, 24}, CursorCase{"Empty", "", 24},
                                           CursorCase{"Large", "48", 48}, CursorCase{"Small", "32", 32},
                                           CursorCase{"Zero", "0", 24}, CursorCase{"Negative", "-8", 24},
                                           CursorCase{"Words", "big", 24}, CursorCase{"Unit", "48px", 24},
                                           CursorCase{"Huge", "100000", 24}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
