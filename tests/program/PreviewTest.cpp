// The preview: one instance at a time, a child of the host's window sized to it only after
// creation, deaf to input, ended by a close request or by the host going away.
#include <functional>

#include "ProgramFixture.h"

namespace {

// The host window is made and hidden in SetUp, before a test body runs, so a test can pass its
// handle on the command line or arrange trouble for it first.
class PreviewTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        host_ = Headless::CreateHostWindow(300, 200, 152, 112);
        // Hidden beforehand, so hostShown in the first test can come true only if the run itself
        // shows the host.
        Platform::ShowNativeWindow(host_, SW_HIDE);
    }
    // The program reads the handle as a decimal integer, so it is passed as plain digits.
    std::string Handle() const { return std::to_string(host_); }
    // MainWindow() is looked up inside the callback, once the offset is reached; asked for before
    // Run it would return 0, as no window exists yet.
    void CloseAt(std::uint64_t offset) {
        Headless::CallAt(At(offset), [this] { Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0); });
    }
    Platform::Handle host_ = 0;
};

TEST_F(PreviewTest, SaverBecomesTheHostsChildAndTakesItsSizeAfterCreation) {
    int bandWidth = 0, bandHeight = 0, cellWidth = 0, cellHeight = 0;
    bool appHidden = false, hostShown = false;
    std::vector<std::string> locks;
    // These are sampled at 200 ms, ahead of the close at 300 ms, because they describe the running
    // program and closing changes the window.
    Headless::CallAt(At(200), [&] {
        bandWidth = SaverForm->BandBitmap->GetWidth();
        bandHeight = SaverForm->BandBitmap->GetHeight();
        cellWidth = SaverForm->ImageList1->GetWidth();
        cellHeight = SaverForm->ImageList1->GetHeight();
        appHidden = !Headless::Window(Application->Handle())->visible;
        hostShown = Headless::Window(host_)->visible;
        locks = Headless::LocksHeld();
    });
    CloseAt(300);
    EXPECT_EQ(Run("/p " + Handle()), 0);
    // Everything built in FormCreate took the design size, 377 x 204.
    EXPECT_EQ(bandWidth, 377);
    EXPECT_EQ(bandHeight, 204);
    EXPECT_EQ(cellWidth, 7);
    EXPECT_EQ(cellHeight, 15);
    EXPECT_TRUE(appHidden);
    EXPECT_TRUE(hostShown);
    // The whole list is compared, so a second lock would fail this as surely as a missing one.
    EXPECT_EQ(locks, std::vector<std::string>{"PrsmChorus"});
    const auto* window = Headless::Window(MainWindow());
    EXPECT_EQ(window->parent, host_);
    // The mask leaves two style bits, and the result must be WS_CHILD alone: a window with both
    // bits set fails too.
    EXPECT_EQ(window->request.Style & (WS_POPUP | WS_CHILD), WS_CHILD);
    EXPECT_EQ(window->request.Parent, host_);
    EXPECT_EQ((std::vector<int>{window->x, window->y}), (std::vector<int>{0, 0}));
    // Closing sets the size to 0; before that it had the host's.
    EXPECT_TRUE(Headless::CursorCalls().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Headless::TimedOut());
}

TEST_F(PreviewTest, WindowHasTheHostsSizeWhileRunning) {
    // Both start at 0, so a callback that never ran cannot pass for the host's 152 by 112.
    int width = 0, height = 0;
    Headless::CallAt(At(200), [&] { Headless::ClientSize(MainWindow(), width, height); });
    CloseAt(300);
    EXPECT_EQ(Run("/p " + Handle()), 0);
    EXPECT_EQ(width, 152);
    EXPECT_EQ(height, 112);
}

TEST_F(PreviewTest, InputChangesNothingAndACloseRequestEndsIt) {
    Headless::SetCursorPos(310, 210);
    // From 310,210 to 400,300 is 90 pixels on both axes, far past the ten that end a full-screen
    // run.
    Headless::MoveCursorAt(At(100), 400, 300);
    Headless::ButtonAt(At(150), 1, true);
    Headless::ButtonAt(At(160), 1, false);
    Headless::KeyAt(At(170), VK_ESCAPE, true);
    Headless::KeyAt(At(180), VK_ESCAPE, false);
    bool running = false;
    // A closed window has width 0, so finding the host's 152 at 900 ms proves that the move, the
    // click and Escape all left the preview running.
    Headless::CallAt(At(900), [&] { running = Headless::Window(MainWindow())->width == 152; });
    CloseAt(1000);
    EXPECT_EQ(Run("/p " + Handle()), 0);
    EXPECT_TRUE(running);
    EXPECT_FALSE(Headless::TimedOut());
}

TEST_F(PreviewTest, ASecondPreviewEndsAtOnceAndSilently) {
    // The lock must be taken before Run, since the program tries for it at its start.
    Headless::HoldLockElsewhere("PrsmChorus");
    EXPECT_EQ(Run("/p " + Handle()), 0);
    // An empty list means the program gave up before it made a window, not that it made one and
    // closed it.
    EXPECT_TRUE(Headless::OwnWindows().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PreviewTest, LosingTheHostEndsThePreview) {
    Headless::CallAt(At(300), [this] { Headless::DestroyHostWindow(host_); });
    EXPECT_EQ(Run("/p " + Handle()), 0);
    EXPECT_FALSE(Headless::TimedOut());
    // The host goes at 300 ms, so the preview has less than 100 ms of virtual time to notice and
    // end.
    EXPECT_LT(Headless::Now(), At(400));
    EXPECT_TRUE(Boxes().empty());
}

// A host that cannot hold the preview's window leaves nothing to draw into: the preview ends
// at once, silently, and so frees the lock for the host's next try.
struct UnusableHostCase {
    const char* name;
    // The host comes in as an argument because the cases are built outside the fixture, where
    // host_ cannot be reached.
    std::function<void(Platform::Handle host)> arrange;
};

void PrintTo(const UnusableHostCase& c, std::ostream* os) { *os << c.name; }

class UnusableHostTest : public PreviewTest, public ::testing::WithParamInterface<UnusableHostCase> {};

TEST_P(UnusableHostTest, ThePreviewEndsAtOnceAndSilently) {
    // This runs after SetUp has reset the platform, which would otherwise wipe the arrangement,
    // and before Run, so it is in force when the window is made.
    GetParam().arrange(host_);
    EXPECT_EQ(Run("/p " + Handle()), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Headless::TimedOut());
    EXPECT_FALSE(Headless::Stalled());
    // The virtual clock has not moved, so the run ended without waiting for even one timer tick.
    EXPECT_EQ(Headless::Now(), At(0));
    // Unlike a second preview, this one may have got as far as making windows, so the list may
    // hold entries; what counts is that none of them still exists.
    for (Platform::Handle window : Headless::OwnWindows()) EXPECT_FALSE(Platform::WindowExists(window));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, UnusableHostTest,
    ::testing::Values(
        UnusableHostCase{"TakesInputOnly", [](Platform::Handle host) { Headless::RefuseChildren(host); }},
        UnusableHostCase{"GoesAwayAsTheWindowIsMade",
                         [](Platform::Handle host) {
                             // The hook runs later, during Run, when this lambda has long
                             // returned, so it keeps its own copy of the handle.
                             Headless::OnCreateWindow([host](const Platform::WindowSpec&) {
                                 Headless::DestroyHostWindow(host);
                             });
                         }}),
    [](const ::testing::TestParamInfo<UnusableHostCase>& info) { return std::string(info.param.name); });

struct BadHandleCase {
    const char* arguments;
    const char* box;  // "" for none
};

void PrintTo(const BadHandleCase& c, std::ostream* os) { *os << '"' << c.arguments << '"'; }

// Built on ProgramTest, not PreviewTest: no host window is made, so a well-formed number names
// none.
class BadHandleTest : public ProgramTest, public ::testing::WithParamInterface<BadHandleCase> {};

TEST_P(BadHandleTest, EndsWithZeroAndNoWindow) {
    EXPECT_EQ(Run(GetParam().arguments), 0);
    EXPECT_TRUE(Headless::OwnWindows().empty());
    const std::string box = GetParam().box;
    // For "/p abc" this expects the one entry "Prism Chorus|'abc' is not a valid integer value",
    // joined the way Boxes() joins it.
    EXPECT_EQ(Boxes(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Prism Chorus|" + box});
    if (!box.empty()) {
        EXPECT_EQ(Headless::MessageBoxes().at(0).flags, MB_OK | MB_ICONSTOP);
    }
    // The lock was taken before the handle was read.
    EXPECT_EQ(Headless::LocksHeld(), std::vector<std::string>{"PrsmChorus"});
}

// Text that is no integer brings an error box: nothing after /p, digits behind a colon, letters,
// or 99999999999, which is beyond 32 bits. The numbers 0, 4660 and -5 parse but name no window,
// and end silently.
INSTANTIATE_TEST_SUITE_P(Handles, BadHandleTest,
                         ::testing::Values(BadHandleCase{"/p", "'' is not a valid integer value"},
                                           BadHandleCase{"/p:1234", "'' is not a valid integer value"},
                                           BadHandleCase{"/p abc", "'abc' is not a valid integer value"},
                                           BadHandleCase{"/p 99999999999", "'99999999999' is not a valid integer value"},
                                           BadHandleCase{"/p 0", ""}, BadHandleCase{"/p 4660", ""},
                                           BadHandleCase{"/p -5", ""}));

}  // namespace
