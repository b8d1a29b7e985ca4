// What a system that decides for the saver gives it: a pointer whose place is unknown until it
// first moves (Wayland), and a size imposed on the window (a host resizing its window, a
// compositor's configure, an output's new scale).
#include "ProgramFixture.h"

namespace {

class SystemGivenTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Headless::SetScreenSize(1024, 768);
    }
    // Runs /s and tells whether the saver was still running when the test closed it at 1 s.
    bool Survives(const std::string& arguments = "/s") {
        closedFromOutside_ = false;
        Headless::CallAt(At(1000), [this] {
            closedFromOutside_ = true;
            Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(Run(arguments), 0);
        EXPECT_FALSE(Headless::TimedOut());
        return closedFromOutside_;
    }
    bool closedFromOutside_ = false;
};

struct FirstSeenCase {
    const char* name;
    int firstX, firstY;  // where the pointer is first seen
    int nextX, nextY;    // where it moves then
    bool closes;
};

class UnknownStartTest : public SystemGivenTest, public ::testing::WithParamInterface<FirstSeenCase> {};

TEST_P(UnknownStartTest, TheRuleStartsWhereThePointerIsFirstSeen) {
    const FirstSeenCase& c = GetParam();
    Headless::ForgetCursorPos();
    Headless::MoveCursorAt(At(200), c.firstX, c.firstY);
    Headless::MoveCursorAt(At(400), c.nextX, c.nextY);
    EXPECT_EQ(Survives(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, UnknownStartTest,
    ::testing::Values(
        // Far from (0, 0): being seen is no movement.
        FirstSeenCase{"FirstSeenFarFromTheOrigin", 900, 700, 900, 700, false},
        FirstSeenCase{"TenPixelsFromThere", 900, 700, 910, 690, false},
        FirstSeenCase{"ElevenPixelsFromThere", 900, 700, 889, 700, true},
        FirstSeenCase{"ElevenDownFromThere", 5, 5, 5, 16, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemGivenTest, AKnownStartIsNotMovedByTheFirstMove) {
    // Where the system tells the place at once, the first move is measured from it.
    Headless::SetCursorPos(500, 400);
    Headless::MoveCursorAt(At(200), 520, 400);
    EXPECT_FALSE(Survives());
}

struct Picture {
    int bandWidth = 0, bandHeight = 0, cellWidth = 0, cellHeight = 0;
    bool firstFrame = false;
    int spawnX = 0, lastNoteX = 0;
};

Picture Now() {
    Picture p;
    p.bandWidth = SaverForm->BandBitmap->GetWidth();
    p.bandHeight = SaverForm->BandBitmap->GetHeight();
    p.cellWidth = SaverForm->ImageList1->GetWidth();
    p.cellHeight = SaverForm->ImageList1->GetHeight();
    p.firstFrame = SaverForm->FirstFrame;
    p.spawnX = SaverForm->SpawnX;
    p.lastNoteX = SaverForm->NoteX[9];
    return p;
}

TEST_F(SystemGivenTest, AnImposedSizeRebuildsTheBandAndTheNotesFlyInAnew) {
    Picture before, after;
    int clientWidth = 0, clientHeight = 0;
    Headless::CallAt(At(400), [&] { before = Now(); });
    Headless::CallAt(At(500), [this] { Headless::ImposeClientSizeAt(Headless::Now(), MainWindow(), 1280, 720); });
    Headless::CallAt(At(501), [&] {
        after = Now();
        clientWidth = SaverForm->GetClientWidth();
        clientHeight = SaverForm->GetClientHeight();
    });
    std::vector<std::uint32_t> shown;
    Headless::CallAt(At(900), [&] { shown = Headless::ClientPixels(MainWindow()); });
    EXPECT_TRUE(Survives());
    EXPECT_EQ(before.bandWidth, 1024);
    EXPECT_EQ(before.cellHeight, 768 / 13);
    EXPECT_EQ(clientWidth, 1280);
    EXPECT_EQ(clientHeight, 720);
    EXPECT_EQ(after.bandWidth, 1280);
    EXPECT_EQ(after.bandHeight, 160);
    EXPECT_EQ(after.cellWidth, 720 / 26);
    EXPECT_EQ(after.cellHeight, 720 / 13);
    // Every slot spawns again, spread beyond the new right edge as at the start (the first
    // frame after the new size may have been drawn already).
    if (!after.firstFrame) {
        EXPECT_EQ(after.spawnX, 1280);
        EXPECT_EQ(after.lastNoteX, 1280 + 9 * ((1280 + 720 / 26) / 10));
    }
    // The new band sits in the middle of the new size: nothing is drawn outside rows 280..439.
    ASSERT_EQ(shown.size(), 1280u * 720u);
    int inked = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (shown[static_cast<std::size_t>(y) * 1280 + x] == 0) continue;
            ASSERT_TRUE(y >= 280 && y < 440) << "ink at " << x << "," << y;
            ++inked;
        }
    EXPECT_GT(inked, 0);
}

TEST_F(SystemGivenTest, TheSizeTheFormAsksForItselfRebuildsNothing) {
    Picture after;
    Headless::CallAt(At(500), [this] { Headless::ImposeClientSizeAt(Headless::Now(), MainWindow(), 1024, 768); });
    Headless::CallAt(At(501), [&] { after = Now(); });
    EXPECT_TRUE(Survives());
    EXPECT_FALSE(after.firstFrame);
}

TEST_F(SystemGivenTest, TheSameSizeAtAnotherScaleRebuildsTheBand) {
    // An output rescaled keeps its pixels: the size the compositor gives is the same, the dpi
    // is not, and the band is built again at the new scale.
    Picture after;
    Headless::CallAt(At(500), [this] {
        Headless::SetScreenDpi(192);
        Headless::ImposeClientSizeAt(Headless::Now(), MainWindow(), 1024, 768);
    });
    Headless::CallAt(At(501), [&] { after = Now(); });
    EXPECT_TRUE(Survives());
    EXPECT_EQ(after.bandWidth, 1024);
    EXPECT_EQ(after.bandHeight, 320);
}

TEST_F(SystemGivenTest, APreviewKeepsTheBandItWasBuiltWith) {
    const Platform::Handle host = Headless::CreateHostWindow(0, 0, 152, 112);
    Picture after;
    Headless::CallAt(At(300), [&] { Headless::ImposeClientSizeAt(Headless::Now(), SaverForm->Handle(), 300, 200); });
    Headless::CallAt(At(400), [&] { after = Now(); });
    EXPECT_TRUE(Survives("/p " + std::to_string(host)));
    EXPECT_EQ(after.bandWidth, 377);
    EXPECT_FALSE(after.firstFrame);
}


// A Linux host's settings page chooses the colours for one run (--cycle or --random after the
// saver's switch): the saver flies with them and the stored setting stays as it was.
struct HostColoursCase {
    const char* name;
    const char* stored;     // nullptr: no setting yet
    const char* arguments;
    bool cycles;
};

class HostColoursTest : public SystemGivenTest, public ::testing::WithParamInterface<HostColoursCase> {};

TEST_P(HostColoursTest, HoldForTheRunAndLeaveTheSettingAlone) {
    const HostColoursCase& c = GetParam();
    const char* const Key = "Software\\Brightloom\\PrismChorus";
    if (c.stored) Headless::PutValue(Key, "Color", REG_SZ, std::string(c.stored) + '\0');
    const std::string before = Headless::StoreText();
    bool cycles = !c.cycles;
    Headless::CallAt(At(300), [&] { cycles = SaverForm->CycleColors; });
    EXPECT_TRUE(Survives(c.arguments));
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_EQ(Headless::StoreText(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, HostColoursTest,
    ::testing::Values(HostColoursCase{"CycleOverRandom", "0", "/s --cycle", true},
                      HostColoursCase{"RandomOverCycle", "1", "/s --random", false},
                      HostColoursCase{"CycleWithNoSetting", nullptr, "/s --cycle", true},
                      HostColoursCase{"NoChoiceReadsTheSetting", "1", "/s", true},
                      HostColoursCase{"AnythingElseReadsTheSetting", "0", "/s --fast", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
