// The saver window: its place, size, cursor and input rules, and how it closes.
#include "ProgramFixture.h"

namespace {

using SaverWindowTest = ProgramTest;

TEST_F(SaverWindowTest, FullScreenCoversThePrimaryScreenOnTop) {
    Headless::SetScreenSize(1024, 768);
    Platform::Rect rect;
    bool topmost = false;
    Headless::CallAt(At(300), [&] {
        Platform::OuterRect(MainWindow(), rect);
        topmost = Headless::Window(MainWindow())->topmost;
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(rect.Left, 0);
    EXPECT_EQ(rect.Top, 0);
    EXPECT_EQ(rect.Right, 1024);
    EXPECT_EQ(rect.Bottom, 768);
    EXPECT_TRUE(topmost);
    EXPECT_EQ(Headless::CursorCalls(), (std::vector<bool>{false, true}));
}

}  // namespace
