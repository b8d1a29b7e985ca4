// The full-screen saver beside another monitor: a backend covers that monitor black and hands
// its pointer input to the saver's window in that window's client coordinates, outside its
// client area. Such input is the window's own: the same rules end the run there, measured
// from the same start. Without a cover, input from outside the window (a captured move) is
// over no part of the form, as before.
#include "ProgramFixture.h"

namespace {

// The second monitor lies left of the 1024x768 primary one.
const Platform::Rect LeftMonitor{-800, 0, 0, 600};

struct CoverCase {
    const char* name;
    bool covered;           // the backend covers the other monitor
    int startX, startY;     // the cursor when the saver starts, screen pixels
    struct Step { std::uint32_t msg; int x, y; };
    std::vector<Step> steps;  // delivered to the saver's window, client coordinates
    bool closes;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoversTest : public ProgramTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoversTest, InputOverACoverFollowsTheSaversRules) {
    const CoverCase& c = GetParam();
    Headless::SetScreenSize(1024, 768);
    if (c.covered) Headless::SetCovers({LeftMonitor});
    Headless::SetCursorPos(c.startX, c.startY);
    std::uint64_t at = 200;
    for (const CoverCase::Step& step : c.steps) {
        // The buttons held after the message, as Windows reports them.
        const std::uintptr_t held = step.msg == WM_LBUTTONDOWN ? MK_LBUTTON : step.msg == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
        Headless::CallAt(At(at), [this, step, held] {
            Headless::MessageAt(Headless::Now(), MainWindow(), step.msg, held, MakePointParam(step.x, step.y));
        });
        at += 100;
    }
    bool closedFromOutside = false;
    Headless::CallAt(At(1000), [&] {
        closedFromOutside = true;
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_FALSE(Headless::TimedOut());
    EXPECT_EQ(closedFromOutside, !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoversTest,
    ::testing::Values(
        CoverCase{"MoveOntoTheCoverCloses", true, 500, 400, {{WM_MOUSEMOVE, -300, 400}}, true},
        CoverCase{"MoveOutsideWithoutCoverIsOverNothing", false, 500, 400, {{WM_MOUSEMOVE, -300, 400}}, false},
        CoverCase{"TenPixelsOnTheCoverKeep", true, -300, 300, {{WM_MOUSEMOVE, -290, 310}}, false},
        CoverCase{"ElevenPixelsOnTheCoverClose", true, -300, 300, {{WM_MOUSEMOVE, -311, 300}}, true},
        CoverCase{"LeftClickOnTheCoverCloses", true, -300, 300,
                  {{WM_LBUTTONDOWN, -300, 300}, {WM_LBUTTONUP, -300, 300}}, true},
        CoverCase{"LeftClickOutsideWithoutCoverIsNoClick", false, -300, 300,
                  {{WM_LBUTTONDOWN, -300, 300}, {WM_LBUTTONUP, -300, 300}}, false},
        CoverCase{"RightClickOnTheCoverKeeps", true, -300, 300,
                  {{WM_RBUTTONDOWN, -300, 300}, {WM_RBUTTONUP, -300, 300}}, false},
        // Below the other monitor (which is 600 rows high) lies no monitor and no cover.
        CoverCase{"AClickWhereNoMonitorIsIsNoClick", true, -300, 300,
                  {{WM_LBUTTONDOWN, -300, 700}, {WM_LBUTTONUP, -300, 700}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
