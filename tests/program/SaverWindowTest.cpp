// The saver window: its place and size, the cursor, the input that ends a full-screen run,
// the refusal of the system's screen-saver start, and the order of closing.
#include "ProgramFixture.h"

#include <functional>

namespace {

class SaverWindowTest : public ProgramTest {
protected:
    // Screen and cursor are set after the base SetUp, whose reset would undo them. The move tests
    // count their distances from 500,400.
    void SetUp() override {
        ProgramTest::SetUp();
        Headless::SetScreenSize(1024, 768);
        Headless::SetCursorPos(500, 400);
    }
    // Runs /s with the scripted input and tells whether the saver was still running when the
    // test closed it from outside at 1 s.
    bool SurvivesInput() {
        closedFromOutside_ = false;
        // If the scripted input ends the run earlier, this callback never runs and the flag stays
        // false. Input under test must therefore be scripted before 1000 ms.
        Headless::CallAt(At(1000), [this] {
            closedFromOutside_ = true;
            Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(Run("/s"), 0);
        EXPECT_FALSE(Headless::TimedOut());
        return closedFromOutside_;
    }
    // Set by the callback in SurvivesInput() and returned as its result.
    bool closedFromOutside_ = false;
};

TEST_F(SaverWindowTest, FullScreenCoversThePrimaryScreenOnTopWithTheCursorHidden) {
    Platform::Rect rect;
    bool topmost = false, visible = false;
    int cursorCount = 0;
    // Place and visibility are read while the saver runs, because closing shrinks the window to
    // nothing.
    Headless::CallAt(At(300), [&] {
        Platform::OuterRect(MainWindow(), rect);
        topmost = Headless::Window(MainWindow())->topmost;
        visible = Headless::Window(MainWindow())->visible;
        cursorCount = Headless::CursorDisplayCount();
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ((std::vector<int>{rect.Left, rect.Top, rect.Right, rect.Bottom}), (std::vector<int>{0, 0, 1024, 768}));
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(visible);
    // The display count starts at 0 and the cursor shows while it is 0 or more, so a single hide
    // gives -1; a second hide would give -2 and need two shows to undo.
    EXPECT_EQ(cursorCount, -1);
    // Hidden once at creation, shown once at destruction.
    EXPECT_EQ(Headless::CursorCalls(), (std::vector<bool>{false, true}));
    const auto* window = Headless::Window(MainWindow());
    // The opposite of the preview: of the two bits, a full-screen window carries WS_POPUP and not
    // WS_CHILD.
    EXPECT_EQ(window->request.Style & (WS_POPUP | WS_CHILD), WS_POPUP);
    EXPECT_TRUE(window->destroyed);
}

TEST_F(SaverWindowTest, TheFormKeepsTheTopmostPlacementAndClosingLeavesTheWindowThere) {
    std::vector<int> bounds;
    Headless::CallAt(At(300), [&] {
        // These come from the form's own properties, not from the platform's window, to prove that
        // the form followed a placement made on the window.
        bounds = {SaverForm->GetLeft(), SaverForm->GetTop(), SaverForm->GetWidth(), SaverForm->GetHeight()};
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    // The layout puts the form at 192,107; the topmost placement moved it to the origin.
    EXPECT_EQ(bounds, (std::vector<int>{0, 0, 1024, 768}));
    // Closing shrinks the window to nothing where it is, never back at the layout's place.
    const auto* window = Headless::Window(MainWindow());
    EXPECT_EQ((std::vector<int>{window->x, window->y, window->width, window->height}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(SaverWindowTest, InputMethodIsSwitchedOffFromTheFirstFocus) {
    // Starts at -1, since 0 is the expected value and a callback that never ran must not pass.
    int imeAtFocus = -1;
    Headless::CallAt(At(300), [&] {
        imeAtFocus = Headless::Window(MainWindow())->imeMode;
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(imeAtFocus, 0);
}

struct MoveCase {
    // Offsets from the cursor's starting place at 500,400.
    int dx, dy;
    bool closes;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << "move " << c.dx << "," << c.dy; }

class MouseMoveTest : public SaverWindowTest, public ::testing::WithParamInterface<MoveCase> {};

// The axes are judged separately: a move of 10,10 covers about 14 pixels on the diagonal and still
// closes nothing, while 11,0 closes. The sign does not matter, so -11 closes as well.
TEST_P(MouseMoveTest, OnlyMoreThanTenPixelsOnOneAxisCloses) {
    const MoveCase& c = GetParam();
    Headless::MoveCursorAt(At(200), 500 + c.dx, 400 + c.dy);
    EXPECT_EQ(SurvivesInput(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Moves, MouseMoveTest,
                         ::testing::Values(MoveCase{0, 0, false}, MoveCase{10, 10, false}, MoveCase{-10, -10, false},
                                           MoveCase{10, -10, false}, MoveCase{11, 0, true}, MoveCase{0, 11, true},
                                           MoveCase{-11, 0, true}, MoveCase{0, -11, true}, MoveCase{11, 11, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so 100 is
                             // added to keep the minus sign out: -11 becomes dx89.
                             return "dx" + std::to_string(info.param.dx + 100) + "_dy" + std::to_string(info.param.dy + 100);
                         });

// The threshold is designed at 96 dpi and grows with the screen's density.
struct ScaledMoveCase {
    int dpi, distance;
    bool closes;
};

void PrintTo(const ScaledMoveCase& c, std::ostream* os) { *os << c.distance << " px at " << c.dpi << " dpi"; }

class ScaledMoveTest : public SaverWindowTest, public ::testing::WithParamInterface<ScaledMoveCase> {};

// The limit is 10 pixels times dpi / 96. At 144 dpi that is 15, so 15 stays and 16 closes; at 120
// dpi it is 12.5, and the cases fix it at 13, with 14 the first distance to close.
TEST_P(ScaledMoveTest, TheThresholdScalesWithTheScreen) {
    const ScaledMoveCase& c = GetParam();
    Headless::SetScreenDpi(c.dpi);
    Headless::MoveCursorAt(At(200), 500 + c.distance, 400);
    // This second move puts x back at 500 and goes the same distance upwards, so a distance within
    // the limit is tried on both axes in one run. For a closing distance the first move is already
    // enough.
    Headless::MoveCursorAt(At(300), 500, 400 - c.distance);
    EXPECT_EQ(SurvivesInput(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Densities, ScaledMoveTest,
                         ::testing::Values(ScaledMoveCase{96, 10, false}, ScaledMoveCase{96, 11, true},
                                           ScaledMoveCase{120, 13, false}, ScaledMoveCase{120, 14, true},
                                           ScaledMoveCase{144, 15, false}, ScaledMoveCase{144, 16, true},
                                           ScaledMoveCase{192, 20, false}, ScaledMoveCase{192, 21, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) + "dpi_" + std::to_string(info.param.distance) + "px";
                         });

TEST_F(SaverWindowTest, TheMoveOnShowingUnderAStillCursorClosesNothing) {
    // The window appears under the cursor and is told where it is; that is no movement.
    Headless::SetCursorPos(1000, 20);
    // No movement is scripted, so only the move message that comes with showing the window could
    // have ended the run early.
    EXPECT_TRUE(SurvivesInput());
}

TEST_F(SaverWindowTest, LeftClickClosesOnRelease) {
    bool runningAfterPress = false;
    Headless::ButtonAt(At(200), 1, true);
    // Sampled between the press at 200 ms and the release at 400 ms. A width above 0 means the
    // press alone has not closed the window.
    Headless::CallAt(At(300), [&] { runningAfterPress = Headless::Window(MainWindow())->width > 0; });
    Headless::ButtonAt(At(400), 1, false);
    EXPECT_FALSE(SurvivesInput());
    EXPECT_TRUE(runningAfterPress);
}

TEST_F(SaverWindowTest, RightOrMiddleClickAloneDoesNotClose) {
    for (int button : {2, 3}) {
        // Button 2 goes down at 400 ms and up at 450, button 3 at 500 and 550, so the clicks do
        // not overlap and are over before the close at 1000 ms.
        Headless::ButtonAt(At(200 + button * 100), button, true);
        Headless::ButtonAt(At(250 + button * 100), button, false);
    }
    EXPECT_TRUE(SurvivesInput());
}

struct KeyCase {
    const char* name;
    std::vector<std::uint16_t> keys;  // pressed in order, then released in reverse
    bool closes;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public SaverWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, AnyKeyButAPlainTabCloses) {
    std::uint64_t t = 200;
    // The time advances 10 ms before each event: a single key goes down at 210 ms and up at 220.
    // The releases below carry on from the same counter, so they come after the last press.
    for (std::uint16_t key : GetParam().keys) Headless::KeyAt(At(t += 10), key, true);
    for (auto it = GetParam().keys.rbegin(); it != GetParam().keys.rend(); ++it) Headless::KeyAt(At(t += 10), *it, false);
    // The case states whether the keys close the saver, and SurvivesInput() states the reverse,
    // hence the negation.
    EXPECT_EQ(SurvivesInput(), !GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{"Shift", {VK_SHIFT}, true}, KeyCase{"Ctrl", {VK_CONTROL}, true},
                      KeyCase{"Alt", {VK_MENU}, true}, KeyCase{"Escape", {VK_ESCAPE}, true},
                      KeyCase{"Enter", {VK_RETURN}, true}, KeyCase{"Letter", {'A'}, true},
                      KeyCase{"Space", {VK_SPACE}, true}, KeyCase{"PlainTab", {VK_TAB}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverWindowTest, ScreenSaveCommandIsRefusedAndOthersPassOn) {
    std::intptr_t result = -1;
    Headless::CallAt(At(200), [&] {
        // The low four bits belong to the system and do not change the command.
        result = Headless::Send(MainWindow(), WM_SYSCOMMAND, SC_SCREENSAVE | 0x2, 0);
        Headless::Send(MainWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    });
    // Any other system command goes on to the system: closing through it ends the run.
    Headless::CallAt(At(300), [&] { Headless::Send(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Headless::ScreenSaverStarts(), 0);
    int closes = 0;
    for (const auto& call : Headless::DefaultCalls()) {
        // The mask drops the low four bits, so the first command, sent with 0x2 added, would also
        // be caught here if it had reached the default handling.
        EXPECT_FALSE(call.msg == WM_SYSCOMMAND && (call.wParam & 0xFFF0) == SC_SCREENSAVE);
        // The comparison adds 1 for each SC_CLOSE passed on; the total must be exactly one.
        closes += call.msg == WM_SYSCOMMAND && call.wParam == SC_CLOSE;
    }
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(Headless::TimedOut());
}

TEST_F(SaverWindowTest, ASecondCloseRunsFormCloseAgainAndTheRunEndsOnce) {
    int widthAfterFirst = -1;
    Headless::CallAt(At(200), [&] {
        // Send works synchronously, so the width read next is already the result of the first
        // close. The window still exists then, which lets the second close reach it within the
        // same callback.
        Headless::Send(MainWindow(), WM_CLOSE, 0, 0);
        widthAfterFirst = Headless::Window(MainWindow())->width;
        Headless::Send(MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(widthAfterFirst, 0);
    EXPECT_EQ(Headless::Window(MainWindow())->height, 0);
    // Two closes, yet the cursor is shown once: showing it belongs to the window's destruction,
    // not to closing.
    EXPECT_EQ(Headless::CursorCalls(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaverWindowTest, FormCreateFailureShowsTheErrorAndTheWindowStillShowsAndCloses) {
    // A stored value of the wrong type fails the colour read, the last step before the hook.
    Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", REG_DWORD, std::string("\x01\0\0\0", 4));
    bool visible = false;
    int presents = -1;
    Headless::CallAt(At(500), [&] {
        visible = Headless::Window(MainWindow())->visible;
        presents = Headless::Window(MainWindow())->presents;
    });
    // The cursor goes from 500 to 600, 100 pixels and well past the limit, so the run is ended by
    // ordinary input even though FormCreate did not finish.
    Headless::MoveCursorAt(At(600), 600, 400);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Prism Chorus|'Color' のﾃﾞｰﾀ型が不正です"});
    EXPECT_EQ(Headless::MessageBoxes().at(0).flags, MB_OK | MB_ICONSTOP);
    // Since visible starts as false, this also proves that the callback ran while the window was
    // up.
    EXPECT_TRUE(visible);
    // Painted black once when shown, but no frame was ever drawn.
    EXPECT_LE(presents, 1);
    EXPECT_FALSE(Headless::TimedOut());
    EXPECT_FALSE(Headless::Stalled());
}

TEST_F(SaverWindowTest, FullScreenTakesNoLockAndRunsWhileAPreviewHoldsIt) {
    // The same lock makes a second preview end at once; here the run must not care about it.
    Headless::HoldLockElsewhere("PrsmChorus");
    bool visible = false;
    int presents = 0;
    Headless::CallAt(At(500), [&] {
        visible = Headless::Window(MainWindow())->visible;
        presents = Headless::Window(MainWindow())->presents;
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_TRUE(visible);
    EXPECT_GT(presents, 5);  // frames were drawn
    // The list covers the program's own locks, so the one held elsewhere does not appear in it.
    EXPECT_TRUE(Headless::LocksHeld().empty());
    EXPECT_TRUE(Boxes().empty());
}

// FormCreate failing after the cursor and input-method steps: what already ran stays in force
// for the whole run, and only the end of the run shows the cursor again.
struct CreateFailureCase {
    const char* name;
    // Called at the start of the test body, after SetUp has reset the platform, so the stored
    // value and the planned failure last into the run.
    std::function<void()> arrange;
    // The text alone; the test puts the caption and the bar in front of it.
    const char* box;
};

void PrintTo(const CreateFailureCase& c, std::ostream* os) { *os << c.name; }

class CreateFailureTest : public SaverWindowTest, public ::testing::WithParamInterface<CreateFailureCase> {};

TEST_P(CreateFailureTest, TheStepsThatRanStayInForce) {
    GetParam().arrange();
    std::vector<int> bounds;
    bool topmost = false;
    int cursorCount = 0, imeAtFocus = -1;
    std::vector<bool> cursorCalls;
    // Everything is copied at 500 ms, after the error and before Escape at 600 ms, to show the
    // state during the run and not the one closing leaves behind.
    Headless::CallAt(At(500), [&] {
        const auto* window = Headless::Window(MainWindow());
        bounds = {window->x, window->y, window->width, window->height};
        topmost = window->topmost;
        imeAtFocus = window->imeMode;
        cursorCount = Headless::CursorDisplayCount();
        cursorCalls = Headless::CursorCalls();
    });
    Headless::KeyAt(At(600), VK_ESCAPE, true);  // input still ends the run
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("Prism Chorus|") + GetParam().box});
    EXPECT_EQ(bounds, (std::vector<int>{0, 0, 1024, 768}));
    EXPECT_TRUE(topmost);
    EXPECT_EQ(imeAtFocus, 0);
    EXPECT_EQ(cursorCount, -1);
    // At this point the cursor has been hidden and not shown again. The full list, read after the
    // run, has gained the one show.
    EXPECT_EQ(cursorCalls, std::vector<bool>{false});
    EXPECT_EQ(Headless::CursorCalls(), (std::vector<bool>{false, true}));
    // The run limit is 5000 ms, so ending before 1000 ms means that Escape did it.
    EXPECT_LT(Headless::Now(), At(1000));
}

const char* const ColourKey = "Software\\Brightloom\\PrismChorus";

INSTANTIATE_TEST_SUITE_P(
    Failures, CreateFailureTest,
    ::testing::Values(
        CreateFailureCase{"ValueOfTheWrongType",
                          [] { Headless::PutValue(ColourKey, "Color", REG_DWORD, std::string("\x01\0\0\0", 4)); },
                          "'Color' のﾃﾞｰﾀ型が不正です"},
        CreateFailureCase{"StoreFailsToFetch",
                          [] {
                              // The value itself is well formed, a string with its terminating
                              // zero counted in the length, so the type check has nothing to
                              // object to and the failure can come only from the fetch.
                              Headless::PutValue(ColourKey, "Color", REG_SZ, std::string("1\0", 2));
                              // Fails the next query only. The expected box names 'Color', so the
                              // failure has to fall on that read; a query added ahead of it in the
                              // program would take the failure instead.
                              Headless::FailNext(Headless::StoreStep::Query);
                          },
                          "'Color' の取得に失敗しました"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
