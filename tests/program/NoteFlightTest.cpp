// The note flight: geometry at several sizes, spawning and retirement, bobbing, colour
// cycling, stacking, and the frame pacing on the virtual clock.
#include <algorithm>
#include <array>
#include <map>

#include "ProgramFixture.h"
#include "Random.h"

namespace {

struct Frame {
    std::uint64_t time = 0;
    std::array<int, 10> x{}, y{}, color{}, shape{}, phase{};
    std::array<bool, 10> free{};
    std::vector<std::uint32_t> band;  // kept only when asked for
    int bandWidth = 0, bandHeight = 0;
    int waitsSoFar = 0;
};

// Mid-tones of the seven colours, as drawn at full size.
const std::uint32_t MidTones[7] = {0xD60000, 0xD67B00, 0xD6D600, 0x21D600, 0x00D6C6, 0x185ABD, 0xA500D6};

class NoteFlightTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Headless::SetRunLimit(20000);
        Headless::SetCursorPos(0, 0);
        Headless::OnPresent([this](Platform::Handle window) { Record(window); });
    }
    // Every draw from the generator gives this value (so RandomBelow(n) is value % n).
    void RandomAlways(std::int32_t value) {
        SetRandomSource([value] { return value; });
    }
    // The generator gives 0, 1, 2, ... and draws_ counts them; drawsAtFrame_ holds the count
    // after each recorded frame.
    void RandomCounting() {
        SetRandomSource([this] { return draws_++; });
        Headless::OnPresent([this](Platform::Handle window) {
            const std::size_t before = frames_.size();
            Record(window);
            if (frames_.size() > before) drawsAtFrame_.push_back(draws_);
        });
    }
    void StoreColourSetting(std::uint32_t type, const std::string& data) {
        Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", type, data);
    }
    void RunSaverFor(std::uint64_t milliseconds, const std::string& arguments = "/s") {
        Headless::CallAt(At(milliseconds), [this] { Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0); });
        EXPECT_EQ(Run(arguments), 0);
        EXPECT_FALSE(Headless::TimedOut());
        EXPECT_TRUE(Boxes().empty());
    }
    void Record(Platform::Handle window) {
        if (SaverForm == nullptr || window != SaverForm->Handle() || SaverForm->FirstFrame) return;
        Frame f;
        f.time = Headless::Now();
        for (int i = 0; i < 10; ++i) {
            f.x[i] = SaverForm->NoteX[i];
            f.y[i] = SaverForm->NoteY[i];
            f.color[i] = SaverForm->NoteColor[i];
            f.shape[i] = SaverForm->NoteShape[i];
            f.phase[i] = SaverForm->NotePhase[i];
            f.free[i] = SaverForm->NoteFree[i];
        }
        f.bandWidth = SaverForm->BandBitmap->GetWidth();
        f.bandHeight = SaverForm->BandBitmap->GetHeight();
        if (keepBands_) f.band.assign(SaverForm->BandBitmap->Pixels(), SaverForm->BandBitmap->Pixels() + f.bandWidth * f.bandHeight);
        f.waitsSoFar = Headless::WaitCalls();
        // Frames that stop taking time would never reach the run limit: push the clock past
        // it, so a broken pacing fails the run instead of hanging it.
        if (!frames_.empty() && frames_.back().time == f.time && ++framesAtOneInstant_ > 100)
            Headless::Advance(1000000);
        frames_.push_back(std::move(f));
    }
    // The colour index whose mid-tone is most frequent inside a rectangle of a frame's band.
    int DrawnColour(const Frame& f, int left, int top, int width, int height) const {
        std::map<std::uint32_t, int> counts;
        for (int y = std::max(top, 0); y < std::min(top + height, f.bandHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, f.bandWidth); ++x)
                ++counts[f.band[static_cast<std::size_t>(y) * f.bandWidth + x]];
        int best = -1, bestCount = 0;
        for (int c = 0; c < 7; ++c)
            if (counts[MidTones[c]] > bestCount) { best = c; bestCount = counts[MidTones[c]]; }
        return best;
    }
    bool AnyLit(const Frame& f, int left, int right) const {
        for (int y = 0; y < f.bandHeight; ++y)
            for (int x = std::max(left, 0); x < std::min(right, f.bandWidth); ++x)
                if (f.band[static_cast<std::size_t>(y) * f.bandWidth + x] != 0) return true;
        return false;
    }
    std::vector<Frame> frames_;
    bool keepBands_ = false;
    int framesAtOneInstant_ = 0;
    std::int32_t draws_ = 0;
    std::vector<std::int32_t> drawsAtFrame_;
};

// The change of NoteY in a move, by the phase before it, without the random part.
const int BobBase[8] = {-1, -3, -3, -1, 1, 3, 3, 1};

TEST_F(NoteFlightTest, FullScreen1024x768Geometry) {
    RandomAlways(0);
    int w = 0, h = 0, baseY = 0;
    Headless::CallAt(At(500), [&] {
        w = SaverForm->ImageList1->GetWidth();
        h = SaverForm->ImageList1->GetHeight();
        baseY = SaverForm->BaseY;
    });
    RunSaverFor(1000);
    EXPECT_EQ(w, 29);
    EXPECT_EQ(h, 59);
    EXPECT_EQ(baseY, 50);
    ASSERT_GE(frames_.size(), 2u);
    const Frame& first = frames_[0];
    EXPECT_EQ(first.bandWidth, 1024);
    EXPECT_EQ(first.bandHeight, 160);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(first.x[i], 1024 + 105 * i) << "slot " << i;  // first-frame gaps of 105
        EXPECT_EQ(first.y[i], 41);                                // RandomBelow(19) = 0
    }
    // Each move goes 9 pixels left.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frames_[1].x[i], first.x[i] - 9);
}

TEST_F(NoteFlightTest, ANewNoteDrawsYPhaseShapeColourInThatOrderAndAMoveDrawsOnce) {
    RandomCounting();
    RunSaverFor(50 * 12);
    ASSERT_GE(frames_.size(), 11u);
    // The first frame spawns all ten slots in order, four draws each: 4i is y, then phase,
    // shape and colour. H = 59: RandomBelow(19) - 9 + BaseY 50.
    EXPECT_EQ(drawsAtFrame_[0], 40);
    for (int i = 0; i < 10; ++i) {
        const int v = 4 * i;
        EXPECT_EQ(frames_[0].y[i], v % 19 - 9 + 50) << "slot " << i;
        EXPECT_EQ(frames_[0].phase[i], (v + 1) % 8) << "slot " << i;
        EXPECT_EQ(frames_[0].shape[i], (v + 2) % 3) << "slot " << i;
        EXPECT_EQ(frames_[0].color[i], (v + 3) % 7) << "slot " << i;
    }
    // Then every note moves once a frame, slot by slot, drawing one RandomBelow(3) each.
    for (std::size_t k = 1; k <= 10; ++k) {
        EXPECT_EQ(drawsAtFrame_[k], 40 + 10 * static_cast<int>(k)) << "frame " << k;
        for (int i = 0; i < 10; ++i) {
            const int base = BobBase[frames_[k - 1].phase[i]];
            const int random = (drawsAtFrame_[k - 1] + i) % 3;
            EXPECT_EQ(frames_[k].y[i] - frames_[k - 1].y[i], base < 0 ? base - random : base + random)
                << "frame " << k << " slot " << i;
        }
    }
}

TEST_F(NoteFlightTest, RandomBelowZeroIsZeroAndDrawsNothing) {
    std::int32_t draws = 0;
    SetRandomSource([&draws] { return 7 + draws++; });
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(RandomBelow(5), 2);
    EXPECT_EQ(draws, 1);
}

TEST_F(NoteFlightTest, OnAScreenTooLowForASpreadANewNoteDrawsOnlyPhaseShapeAndColour) {
    // 30 pixels high: H = 2, so the spread RandomBelow(H / 3) is RandomBelow(0).
    Headless::SetScreenSize(320, 30);
    RandomCounting();
    RunSaverFor(200);
    ASSERT_FALSE(frames_.empty());
    EXPECT_EQ(drawsAtFrame_[0], 30);
    for (int i = 0; i < 10; ++i) {
        const int v = 3 * i;
        EXPECT_EQ(frames_[0].phase[i], v % 8) << "slot " << i;
        EXPECT_EQ(frames_[0].shape[i], (v + 1) % 3) << "slot " << i;
        EXPECT_EQ(frames_[0].color[i], (v + 2) % 7) << "slot " << i;
    }
}

TEST_F(NoteFlightTest, NewNotesSpreadFrom41To59) {
    RandomAlways(18);  // RandomBelow(19) at its largest
    RunSaverFor(200);
    ASSERT_FALSE(frames_.empty());
    EXPECT_EQ(frames_[0].y[0], 59);
}

TEST_F(NoteFlightTest, BandIsCopiedToTheMiddleAndTheRestStaysBlack) {
    Headless::SetCursorPos(0, 0);
    RandomAlways(0);
    std::vector<std::uint32_t> screen;
    // By 2 s the first note is well inside the screen.
    Headless::CallAt(At(2000), [&] { screen = Headless::ClientPixels(MainWindow()); });
    RunSaverFor(2100);
    ASSERT_EQ(screen.size(), 1024u * 768u);
    bool litInside = false;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t p = screen[static_cast<std::size_t>(y) * 1024 + x];
            if (y < 304 || y >= 464) ASSERT_EQ(p, 0u) << x << "," << y;
            else litInside |= p != 0;
        }
    EXPECT_TRUE(litInside);
}

TEST_F(NoteFlightTest, AFlightLasts119FramesAndRespawnsAtTheRightEdge) {
    RandomAlways(0);
    RunSaverFor(50 * 125);
    ASSERT_GE(frames_.size(), 121u);
    // Slot 0 spawned at 1024 in frame 0; after its 118th move it is at -38 and marked free.
    EXPECT_EQ(frames_[117].x[0], 1024 - 117 * 9);
    EXPECT_FALSE(frames_[117].free[0]);
    EXPECT_EQ(frames_[118].x[0], -38);
    EXPECT_TRUE(frames_[118].free[0]);
    EXPECT_EQ(frames_[119].x[0], 1024);
    EXPECT_FALSE(frames_[119].free[0]);
}

TEST_F(NoteFlightTest, BobbingFollowsThePhaseTable) {
    // RandomBelow(3) = 1 everywhere: steps of 2 and 4 pixels; phase starts at 1.
    RandomAlways(1);
    RunSaverFor(50 * 12);
    ASSERT_GE(frames_.size(), 10u);
    const int expected[] = {-4, -4, -2, +2, +4, +4, +2, -2, -4};  // phases 1,2,3,...,7,0,1
    for (int k = 0; k < 9; ++k) EXPECT_EQ(frames_[k + 1].y[0] - frames_[k].y[0], expected[k]) << "move " << k;
}

TEST_F(NoteFlightTest, PreviewIn152x112Host) {
    RandomAlways(0);
    const Platform::Handle host = Headless::CreateHostWindow(0, 0, 152, 112);
    std::vector<std::uint32_t> screen;
    int w = 0, h = 0, baseY = 0;
    Headless::CallAt(At(3020), [&] {
        screen = Headless::ClientPixels(MainWindow());
        w = SaverForm->ImageList1->GetWidth();
        h = SaverForm->ImageList1->GetHeight();
        baseY = SaverForm->BaseY;
    });
    keepBands_ = true;
    RunSaverFor(3050, "/p " + std::to_string(host));
    EXPECT_EQ((std::vector<int>{w, h, baseY}), (std::vector<int>{7, 15, 94}));
    ASSERT_GE(frames_.size(), 3u);
    EXPECT_EQ(frames_[0].bandWidth, 377);
    EXPECT_EQ(frames_[0].bandHeight, 204);
    EXPECT_EQ(frames_[0].x[0], 152);
    EXPECT_EQ(frames_[0].x[1], 152 + (152 + 7) / 10);
    EXPECT_EQ(frames_[0].y[0], 92);
    EXPECT_EQ(frames_[1].x[0], 150);  // 2 pixels a frame
    // The window shows the band's rows 46 to 157: the band was copied to y = -46.
    const Frame* shown = nullptr;
    for (const Frame& f : frames_)
        if (f.time <= At(3020)) shown = &f;
    ASSERT_NE(shown, nullptr);
    const Frame& last = *shown;
    ASSERT_EQ(screen.size(), 152u * 112u);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 152; ++x)
            ASSERT_EQ(screen[static_cast<std::size_t>(y) * 152 + x], last.band[static_cast<std::size_t>(y + 46) * 377 + x]);
}

TEST_F(NoteFlightTest, ACellTallerThanTheBandTruncatesTowardZero) {
    Headless::SetScreenSize(3840, 2160);
    RandomAlways(0);
    int h = 0, baseY = 0;
    Headless::CallAt(At(200), [&] {
        h = SaverForm->ImageList1->GetHeight();
        baseY = SaverForm->BaseY;
    });
    RunSaverFor(250);
    EXPECT_EQ(h, 166);
    EXPECT_EQ(baseY, -2);
}

struct CycleCase {
    const char* stored;  // nullptr: no value
    bool cycles;
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << (c.stored ? c.stored : "(none)"); }

class ColourModeTest : public NoteFlightTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ColourModeTest, DrawnColourCyclesOnlyWhenAsked) {
    if (GetParam().stored != nullptr)
        Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", REG_SZ, std::string(GetParam().stored) + '\0');
    RandomAlways(0);  // slot 0 spawns red at x = 1024, y = 41
    keepBands_ = true;
    RunSaverFor(50 * 16);
    ASSERT_GE(frames_.size(), 14u);
    // From frame 4 on the whole quarter note of slot 0 is on the band.
    for (int k = 4; k < 14; ++k) {
        const Frame& f = frames_[static_cast<std::size_t>(k)];
        const int expected = GetParam().cycles ? k % 7 : 0;
        EXPECT_EQ(DrawnColour(f, f.x[0], f.y[0], 29, 59), expected) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, ColourModeTest,
                         ::testing::Values(CycleCase{nullptr, false}, CycleCase{"0", false}, CycleCase{"1", true},
                                           CycleCase{"256", true}, CycleCase{"-3", true}, CycleCase{"abc", false}));

// The setting is read once, at creation: a change while the saver runs changes nothing, and a
// value that could not be read then raises nothing either.
struct MidRunCase {
    const char* name;
    const char* atStart;
    std::uint32_t laterType;
    const char* laterData;  // raw bytes, laterSize of them
    std::size_t laterSize;
    bool cycles;
};

void PrintTo(const MidRunCase& c, std::ostream* os) { *os << c.name; }

class SettingReadOnceTest : public NoteFlightTest, public ::testing::WithParamInterface<MidRunCase> {};

TEST_P(SettingReadOnceTest, TheColourModeStaysForTheRun) {
    const MidRunCase& c = GetParam();
    StoreColourSetting(REG_SZ, std::string(c.atStart) + '\0');
    Headless::CallAt(At(120), [this, &c] { StoreColourSetting(c.laterType, std::string(c.laterData, c.laterSize)); });
    RandomAlways(0);  // slot 0 spawns red
    keepBands_ = true;
    RunSaverFor(50 * 16);
    ASSERT_GE(frames_.size(), 14u);
    ASSERT_LT(frames_[4].time, At(50 * 16));
    ASSERT_GT(frames_[4].time, At(120));
    for (int k = 4; k < 14; ++k) {
        const Frame& f = frames_[static_cast<std::size_t>(k)];
        EXPECT_EQ(DrawnColour(f, f.x[0], f.y[0], 29, 59), c.cycles ? k % 7 : 0) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettingReadOnceTest,
    ::testing::Values(MidRunCase{"RandomThenCycling", "0", REG_SZ, "1", 2, false},
                      MidRunCase{"CyclingThenRandom", "1", REG_SZ, "0", 2, true},
                      MidRunCase{"CyclingThenUnreadable", "1", REG_DWORD, "\x01\0\0\0", 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteFlightTest, TheBeamedPairIsRetiredByTheQuarterNoteWidth) {
    RandomAlways(2);  // every note a beamed pair (45 wide), RandomBelow(3) = 2 in every bob
    keepBands_ = true;
    RunSaverFor(50 * 125);
    std::size_t last = 0;
    for (std::size_t k = 0; k < frames_.size(); ++k)
        if (frames_[k].free[0]) { last = k; break; }
    ASSERT_GT(last, 0u);
    const Frame& f = frames_[last];
    EXPECT_EQ(f.shape[0], 2);
    EXPECT_GE(f.x[0], -38);
    EXPECT_LE(f.x[0], -30);
    // In its last frame its rightmost columns still show; in the next it is gone.
    EXPECT_TRUE(AnyLit(f, 0, f.x[0] + 45));
    ASSERT_LT(last + 1, frames_.size());
    EXPECT_FALSE(AnyLit(frames_[last + 1], 0, f.x[0] + 45));
}

TEST_F(NoteFlightTest, WhereCellsOverlapTheHigherSlotIsOnTop) {
    RandomAlways(0);
    keepBands_ = true;
    // Put slots 3 and 4 on the same spot with different colours before a frame.
    Headless::CallAt(At(1010), [] {
        for (int i : {3, 4}) {
            SaverForm->NoteX[i] = 509;
            SaverForm->NoteY[i] = 50;
            SaverForm->NotePhase[i] = 3;  // the next move goes up by 1 + RandomBelow(3) = 1
            SaverForm->NoteShape[i] = 0;
        }
        SaverForm->NoteColor[3] = 3;
        SaverForm->NoteColor[4] = 5;
    });
    RunSaverFor(1100);
    const Frame* after = nullptr;
    for (const Frame& f : frames_)
        if (f.time > At(1010)) { after = &f; break; }
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->x[3], 500);
    EXPECT_EQ(DrawnColour(*after, 500, 49, 29, 59), 5);
}

TEST_F(NoteFlightTest, FramesFollowEvery50MillisecondsAcrossTheClockWrap) {
    // Frames are paced on the microsecond count, whose difference is taken wrapping. On the
    // virtual clock it is milliseconds times 1000 in 64 bits: it wraps during the third frame.
    constexpr std::uint64_t FirstWrappedMillisecond = UINT64_MAX / 1000 + 1;
    StartClockAt(FirstWrappedMillisecond - 120);
    RandomAlways(0);
    RunSaverFor(600);
    ASSERT_GE(frames_.size(), 10u);
    for (std::size_t k = 1; k < frames_.size(); ++k) EXPECT_EQ(frames_[k].time - frames_[k - 1].time, 50u) << k;
}

TEST_F(NoteFlightTest, ASlowFrameStartsTheNextAtOnceAndPumpsNothing) {
    RandomAlways(0);
    bool slowed = false;
    Headless::OnPresent([&](Platform::Handle window) {
        Record(window);
        if (frames_.size() == 3 && !slowed) {
            slowed = true;
            Headless::Advance(70);  // this frame took 70 ms to draw
        }
    });
    RunSaverFor(500);
    ASSERT_GE(frames_.size(), 5u);
    EXPECT_EQ(frames_[3].time - frames_[2].time, 70u);
    EXPECT_EQ(frames_[4].time - frames_[3].time, 50u);
    // The slow frame did not sleep; the others did.
    EXPECT_EQ(frames_[3].waitsSoFar, frames_[2].waitsSoFar);
    EXPECT_GT(frames_[4].waitsSoFar, frames_[3].waitsSoFar);
}

TEST_F(NoteFlightTest, ACloseDuringTheWaitEndsTheRunAfterTheWait) {
    RandomAlways(0);
    std::uint64_t frameTime = 0;
    Headless::CallAt(At(1000), [&] {
        frameTime = frames_.back().time;
        Headless::MessageAt(Headless::Now() + 5, MainWindow(), WM_CLOSE, 0, 0);
    });
    Headless::SetRunLimit(5000);
    EXPECT_EQ(Run("/s"), 0);
    ASSERT_GT(frameTime, 0u);
    const std::uint64_t lastFrame = frames_.back().time;
    EXPECT_EQ(Headless::Now(), lastFrame + 50);
    EXPECT_FALSE(Headless::TimedOut());
}

}  // namespace

// On a scaled screen the band grows with the cells (the saver draws in device pixels), so
// every note stays whole; at 96 dpi the band keeps its 160 rows.
struct DpiCase {
    int dpi, width, height;
    int band;
};

// The random source: 0 gives the highest start and the smallest bobs; 17 a low start with
// larger bobs.
class ScaledBandTest : public NoteFlightTest, public ::testing::WithParamInterface<std::tuple<DpiCase, std::int32_t>> {};

TEST_P(ScaledBandTest, EveryCellFitsInTheBand) {
    const DpiCase& c = std::get<0>(GetParam());
    Headless::SetScreenDpi(c.dpi);
    Headless::SetScreenSize(c.width, c.height);
    RandomAlways(std::get<1>(GetParam()));
    int tallest = 0;
    Headless::CallAt(At(100), [&] {
        for (TImageList* list : {SaverForm->ImageList1, SaverForm->ImageList2, SaverForm->ImageList3})
            tallest = std::max(tallest, list->GetHeight());
    });
    RunSaverFor(50 * 20);
    ASSERT_GE(frames_.size(), 16u);
    for (const Frame& f : frames_) {
        ASSERT_EQ(f.bandHeight, c.band);
        for (int i = 0; i < 10; ++i) {
            EXPECT_GE(f.y[i], 0) << "slot " << i;
            EXPECT_LE(f.y[i] + tallest, f.bandHeight) << "slot " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledBandTest,
                         ::testing::Combine(::testing::Values(DpiCase{96, 1920, 1080, 160}, DpiCase{96, 1024, 768, 160},
                                                              DpiCase{120, 2400, 1350, 200}, DpiCase{144, 2880, 1620, 240},
                                                              DpiCase{192, 3840, 2160, 320}, DpiCase{192, 2560, 1440, 320}),
                                            ::testing::Values(0, 17)),
                         [](const auto& info) {
                             const DpiCase& c = std::get<0>(info.param);
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + std::to_string(c.dpi) +
                                    "dpi_random" + std::to_string(std::get<1>(info.param));
                         });

TEST_F(NoteFlightTest, APreviewAtTwiceTheDensityKeepsTheWholeClientAsItsBand) {
    Headless::SetScreenDpi(192);
    RandomAlways(0);
    const Platform::Handle host = Headless::CreateHostWindow(0, 0, 152, 112);
    RunSaverFor(500, "/p " + std::to_string(host));
    ASSERT_FALSE(frames_.empty());
    EXPECT_EQ(frames_[0].bandHeight, 204);
}
