// The settings dialog through the real entry point: what it reads and shows, what saving,
// cancelling and closing store, the link label, the keyboard, and the dialog at a window scale of 2.
#include "ProgramFixture.h"

#include <algorithm>

namespace {

const char* const Key = "Software\\Brightloom\\PrismChorus";

class SettingsDialogTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Headless::SetScreenSize(1024, 768);
    }
    void Store(const std::string& text) { Headless::PutValue(Key, "Color", REG_SZ, text + '\0'); }
    // The stored value as its raw bytes, or "(none)".
    std::string Stored() const {
        Platform::StoredValue value;
        if (!Headless::GetValue(Key, "Color", value)) return "(none)";
        return (value.Type == REG_SZ ? "sz:" : "type" + std::to_string(value.Type) + ":") + value.Data;
    }
    // Pointer actions in the dialog's client coordinates, at a moment of the run.
    void MoveAt(std::uint64_t offset, int x, int y) {
        Headless::CallAt(At(offset), [this, x, y] {
            const auto origin = ClientOrigin();
            Headless::MoveCursorAt(Headless::Now(), origin.X + x, origin.Y + y);
        });
    }
    void ClickAt(std::uint64_t offset, int x, int y) {
        MoveAt(offset, x, y);
        Headless::ButtonAt(At(offset + 1), 1, true);
        Headless::ButtonAt(At(offset + 2), 1, false);
    }
    void KeyAt(std::uint64_t offset, std::uint16_t key) {
        Headless::KeyAt(At(offset), key, true);
        Headless::KeyAt(At(offset + 1), key, false);
    }
    Platform::Point ClientOrigin() const {
        Platform::Rect outer;
        Platform::OuterRect(MainWindow(), outer);
        const auto* w = Headless::Window(MainWindow());
        const Platform::Rect inset = Platform::FrameInsets(w->request.Style, w->request.ExStyle);
        return {outer.Left + inset.Left, outer.Top + inset.Top};
    }
    // Runs the dialog; the test closes it with its close box at `closeAt` unless it ended.
    int RunDialog(std::uint64_t closeAt = 3000) {
        Headless::CallAt(At(closeAt), [this] {
            if (Platform::WindowExists(MainWindow())) Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
        });
        const int code = Run("/c");
        EXPECT_FALSE(Headless::TimedOut());
        EXPECT_FALSE(Headless::Stalled());
        return code;
    }
    // Looks at the dialog at a moment of the run.
    void Inspect(std::uint64_t offset, std::function<void()> look) { Headless::CallAt(At(offset), std::move(look)); }

};

// Places of the controls after FormCreate (client coordinates).
constexpr int SaveX = 40 + 30, CancelX = 145 + 30, ButtonY = 184 + 12;
constexpr int RandomItemY = 64 + 19, CycleItemY = 64 + 41, ItemX = 16 + 40;

struct ReadCase {
    const char* stored;  // nullptr: nothing stored
    int itemIndex;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << (c.stored ? c.stored : "(none)"); }

class ReadTest : public SettingsDialogTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, OpensWithTheStoredChoice) {
    if (GetParam().stored != nullptr) Store(GetParam().stored);
    int index = -99;
    Inspect(100, [&] { index = SetteiForm->RadioGroup1->ItemIndex(); });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(index, GetParam().itemIndex);
    EXPECT_TRUE(Boxes().empty());
    // Opening created the key but no section; the close box wrote nothing.
    EXPECT_TRUE(Headless::StoreKeyExists("Software\\Brightloom"));
    if (GetParam().stored == nullptr) {
        EXPECT_FALSE(Headless::StoreKeyExists(Key));
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, ReadTest,
                         ::testing::Values(ReadCase{nullptr, 0}, ReadCase{"0", 0}, ReadCase{"1", 1}, ReadCase{"2", 1},
                                           ReadCase{"5", 1}, ReadCase{"-1", -1}, ReadCase{"-2", -1},
                                           ReadCase{"-3", -1}, ReadCase{"abc", 0}));

TEST_F(SettingsDialogTest, OpensAsDesignedAndCentred) {
    std::vector<int> places;
    std::string caption;
    int width = 0, height = 0;
    Inspect(100, [&] {
        auto* f = SetteiForm;
        places = {f->SpeedButton1->Left, f->SpeedButton1->Top, f->SpeedButton2->Left, f->SpeedButton2->Top,
                  f->Image1->Left, f->Image1->Top, f->Label1->Left, f->Label1->Top, f->RadioGroup1->Left,
                  f->RadioGroup1->Top};
        caption = Headless::Window(MainWindow())->request.Caption;
        Headless::ClientSize(MainWindow(), width, height);
    });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(places, (std::vector<int>{40, 184, 145, 184, 81, 128, 12, 160, 16, 64}));
    EXPECT_EQ(caption, "Prism Chorus");
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 217);
    const auto* w = Headless::Window(MainWindow());
    EXPECT_EQ(w->x, (1024 - w->width) / 2);
    EXPECT_EQ(w->y, (768 - w->height) / 2);
    // Its texts were drawn, Japanese included.
    std::vector<std::string> texts;
    for (const auto& t : Headless::TextCalls()) texts.push_back(t.text);
    for (const char* text : {"設定", "キャンセル", " 音符の色 ", "七色からランダムに選択", "循環色を使用", "ver 1.0"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
}

TEST_F(SettingsDialogTest, AReadErrorLeavesTheDesignedStateAndSavingReplacesTheValue) {
    Headless::PutValue(Key, "Color", REG_DWORD, std::string("\x01\0\0\0", 4));
    std::vector<int> state;
    Inspect(100, [&] {
        state = {SetteiForm->RadioGroup1->ItemIndex(), SetteiForm->SpeedButton1->Left, SetteiForm->SpeedButton2->Left};
    });
    // The buttons stayed at their designed places: save is at 56.
    ClickAt(200, 56 + 30, ButtonY);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Prism Chorus|'Color' のﾃﾞｰﾀ型が不正です"});
    EXPECT_EQ(state, (std::vector<int>{1, 56, 136}));
    EXPECT_EQ(Stored(), std::string("sz:1") + '\0');
}

struct SaveCase {
    const char* name;
    const char* stored;         // nullptr: nothing stored
    int clickItemY;             // 0: no click on a choice
    bool save;                  // else cancel
    const char* expected;       // the stored bytes after the run
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTest : public SettingsDialogTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, SaveWritesTheChoiceAndCancelWritesNothing) {
    const SaveCase& c = GetParam();
    if (c.stored != nullptr) Store(c.stored);
    if (c.clickItemY != 0) ClickAt(200, ItemX, c.clickItemY);
    ClickAt(400, c.save ? SaveX : CancelX, ButtonY);
    std::uint64_t closedBy = 0;
    Inspect(1000, [&] { closedBy = Platform::WindowExists(MainWindow()) ? 0 : 1; });
    EXPECT_EQ(RunDialog(), 0);
    // Text values are stored with their terminating NUL.
    const std::string expected = c.expected;
    EXPECT_EQ(Stored(), expected == "(none)" ? expected : expected + '\0');
    EXPECT_LT(Headless::Now(), At(1000));  // the button ended the program
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SaveTest,
    ::testing::Values(SaveCase{"SaveCycleOverNothing", nullptr, CycleItemY, true, "sz:1"},
                      SaveCase{"SaveRandomOverCycle", "1", RandomItemY, true, "sz:0"},
                      SaveCase{"SaveUnchangedStillWrites", nullptr, 0, true, "sz:0"},
                      SaveCase{"SaveTwoStoresOne", "2", 0, true, "sz:1"},
                      SaveCase{"SaveNoChoiceStoresMinusOne", "-2", 0, true, "sz:-1"},
                      SaveCase{"CancelAfterChange", "0", CycleItemY, false, "sz:0"},
                      SaveCase{"CancelWithNothingStored", nullptr, CycleItemY, false, "(none)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, CloseBoxAfterAChangeWritesNothing) {
    Store("0");
    ClickAt(200, ItemX, CycleItemY);
    int index = -1;
    Inspect(300, [&] { index = SetteiForm->RadioGroup1->ItemIndex(); });
    Headless::CallAt(At(400), [this] { Headless::Send(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(index, 1);  // the click chose at once
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');
}

TEST_F(SettingsDialogTest, AFailedSaveShowsTheErrorAndStaysOpen) {
    Store("0");
    ClickAt(200, ItemX, CycleItemY);
    Headless::CallAt(At(350), [] { Headless::FailNext(Headless::StoreStep::Set); });
    ClickAt(400, SaveX, ButtonY);
    bool open = false;
    Inspect(1000, [&] { open = Platform::WindowExists(MainWindow()) && Headless::Window(MainWindow())->visible; });
    // A second save goes through.
    ClickAt(1100, SaveX, ButtonY);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Prism Chorus|'Color' の設定に失敗しました"});
    EXPECT_EQ(Stored(), std::string("sz:1") + '\0');
    EXPECT_LT(Headless::Now(), At(2000));
}

TEST_F(SettingsDialogTest, LinkHighlightFollowsThePointerOverLinkBadgeAndForm) {
    std::vector<TColor> colours;
    auto look = [&](std::uint64_t offset) { Inspect(offset, [&] { colours.push_back(SetteiForm->Label1->Font.Color); }); };
    look(100);
    MoveAt(200, 100, 165);  // over the link
    look(250);
    MoveAt(300, 120, 140);  // over the badge just above it
    look(350);
    MoveAt(400, 5, 130);    // over the bare form
    look(450);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(colours, (std::vector<TColor>{clWhite, 0x7F7777FF, 0x7F7777FF, clWhite}));
}

TEST_F(SettingsDialogTest, LinkOpensTheHomePageThroughTheShell) {
    std::string hint;
    Inspect(100, [&] { hint = SetteiForm->Label1->Hint; });
    ClickAt(200, 100, 165);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(hint, "クリックするとブラウザを起動します");
    ASSERT_EQ(Headless::ShellCalls().size(), 1u);
    EXPECT_EQ(Headless::ShellCalls()[0].verb, "open");
    EXPECT_EQ(Headless::ShellCalls()[0].file, std::string("URL:") + PRISM_HOME_PAGE + "/");
    EXPECT_EQ(Headless::ShellCalls()[0].owner, MainWindow());
    // The headless shell opens nothing; the dialog never looks at the shell's answer, so no
    // message of ours follows a link that did not open.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsDialogTest, KeyboardChoosesAndEnterOrEscapeDoNothing) {
    Store("0");
    std::vector<int> seen;
    auto look = [&](std::uint64_t offset) { Inspect(offset, [&] { seen.push_back(SetteiForm->RadioGroup1->ItemIndex()); }); };
    KeyAt(100, VK_DOWN);
    look(150);
    KeyAt(200, VK_UP);
    look(250);
    KeyAt(300, VK_RETURN);
    KeyAt(310, VK_ESCAPE);
    KeyAt(320, VK_TAB);
    look(350);
    bool open = false;
    Inspect(400, [&] { open = Platform::WindowExists(MainWindow()); });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(open);
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');
}

TEST_F(SettingsDialogTest, TheLinkShowsAHandAndItsHintAfterAPause) {
    std::vector<int> shapes;
    std::vector<std::size_t> windows;
    auto look = [&](std::uint64_t offset) {
        Inspect(offset, [&] {
            shapes.push_back(Headless::Window(MainWindow())->pointerShape);
            std::size_t shown = 0;
            for (Platform::Handle w : Headless::OwnWindows())
                shown += w != MainWindow() && Headless::Window(w)->visible;
            windows.push_back(shown);
        });
    };
    MoveAt(200, 100, 165);  // rest on the link
    look(300);              // too early for the hint
    look(800);              // shown
    look(3400);             // hidden again after a while
    MoveAt(3500, 5, 130);   // the bare form: the arrow again
    look(3600);
    EXPECT_EQ(RunDialog(4000), 0);
    EXPECT_EQ(shapes, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(windows, (std::vector<std::size_t>{0, 1, 0, 0}));
    std::vector<std::string> texts;
    for (const auto& t : Headless::TextCalls()) texts.push_back(t.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "クリックするとブラウザを起動します"), texts.end());
    // The pop-up never took the focus from the dialog.
    for (Platform::Handle w : Headless::OwnWindows()) {
        if (w != MainWindow()) {
            EXPECT_NE(Headless::Window(w)->request.ExStyle & WS_EX_NOACTIVATE, 0u);
        }
    }
}

TEST_F(SettingsDialogTest, TheHintStepsAsideWhenThePointerReachesIt) {
    MoveAt(200, 100, 165);  // rest on the link; the hint appears below the pointer
    bool shown = false, hidden = false;
    Inspect(800, [&] {
        for (Platform::Handle w : Headless::OwnWindows()) shown |= w != MainWindow() && Headless::Window(w)->visible;
    });
    MoveAt(900, 110, 190);  // down onto the hint, over the save button
    Inspect(1000, [&] {
        hidden = true;
        for (Platform::Handle w : Headless::OwnWindows())
            hidden &= w == MainWindow() || !Platform::WindowExists(w) || !Headless::Window(w)->visible;
    });
    ClickAt(1100, SaveX, ButtonY);  // the button is reachable again
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
    EXPECT_LT(Headless::Now(), At(2000));
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');
}

TEST_F(SettingsDialogTest, ANativeRadioGroupStandsInForTheDrawnOne) {
    Headless::SetNativeRadioButtons(true);
    Store("0");
    Platform::Handle group = 0;
    Inspect(100, [&] { group = SetteiForm->RadioGroup1->NativeHandle(); });
    Headless::CallAt(At(200), [&] { Headless::ChooseRadioItem(group, 1); });
    int chosen = -1;
    Inspect(300, [&] { chosen = SetteiForm->RadioGroup1->ItemIndex(); });
    ClickAt(400, SaveX, ButtonY);
    EXPECT_EQ(RunDialog(), 0);
    ASSERT_NE(group, 0);
    const auto* state = Headless::RadioGroup(group);
    EXPECT_EQ(state->parent, MainWindow());
    EXPECT_EQ((std::vector<int>{state->bounds.Left, state->bounds.Top, state->bounds.Right, state->bounds.Bottom}),
              (std::vector<int>{16, 64, 233, 121}));
    EXPECT_EQ(state->caption, " 音符の色 ");
    EXPECT_EQ(state->items, (std::vector<std::string>{"七色からランダムに選択", "循環色を使用"}));
    EXPECT_TRUE(state->focused);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Stored(), std::string("sz:1") + '\0');
    // The system draws the group; the form does not draw it again.
    for (const auto& t : Headless::TextCalls()) EXPECT_NE(t.text, "循環色を使用");
}

// ---- at a window scale of 2 (a Wayland output at 200 %) -------------------------------------

// What the dialog showed in one run: its client area in device pixels and the texts drawn.
struct DialogPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<Headless::TextCall> texts;
};

class ScaledDialogTest : public SettingsDialogTest {
protected:
    // A fresh run of the dialog at this window scale, looked at once it has painted.
    DialogPicture Picture(int scale) {
        SetUp();
        Headless::SetWindowScale(scale);
        Store("1");
        DialogPicture picture;
        Inspect(100, [&] {
            Headless::DeviceClientSize(MainWindow(), picture.width, picture.height);
            picture.pixels = Headless::ClientPixels(MainWindow());
            picture.texts = Headless::TextCalls();
        });
        EXPECT_EQ(RunDialog(), 0);
        return picture;
    }
};

// The layout stays in designed pixels and everything but the text is that layout's picture
// enlarged: the frames, the radio circles and the focus mark, the banner, the buttons. The
// text is drawn at the scale instead, by the platform, at the doubled places.
TEST_F(ScaledDialogTest, ThePictureIsTheUnscaledOneEnlargedButForItsSharpText) {
    const DialogPicture plain = Picture(1);
    const DialogPicture scaled = Picture(2);
    ASSERT_EQ(plain.width, 250);
    ASSERT_EQ(plain.height, 217);
    ASSERT_EQ(scaled.width, 2 * plain.width);
    ASSERT_EQ(scaled.height, 2 * plain.height);
    ASSERT_EQ(scaled.pixels.size(), static_cast<std::size_t>(scaled.width) * scaled.height);

    ASSERT_FALSE(plain.texts.empty());
    ASSERT_EQ(scaled.texts.size(), plain.texts.size());
    for (std::size_t i = 0; i < plain.texts.size(); ++i) {
        const Headless::TextCall &one = plain.texts[i], &two = scaled.texts[i];
        EXPECT_EQ(two.text, one.text);
        EXPECT_EQ((std::vector<int>{two.x, two.y, two.font.Height, two.font.Scale}),
                  (std::vector<int>{2 * one.x, 2 * one.y, one.font.Height, 2}))
            << one.text;
        EXPECT_EQ(one.font.Scale, 1);
        EXPECT_EQ(two.color, one.color);
        EXPECT_EQ(two.font.Name, one.font.Name);
    }

    // Where text is: each text's cell, in device pixels.
    std::vector<bool> text(scaled.pixels.size(), false);
    for (const Headless::TextCall& call : scaled.texts) {
        const int advance = Platform::RenderText(nullptr, 0, 0, call.font, 0, 0, 0, call.text);
        const int size = (call.font.Height < 0 ? -call.font.Height : call.font.Height) * call.font.Scale;
        for (int y = std::max(call.y, 0); y < std::min(call.y + size, scaled.height); ++y)
            for (int x = std::max(call.x, 0); x < std::min(call.x + advance, scaled.width); ++x)
                text[static_cast<std::size_t>(y) * scaled.width + x] = true;
    }
    const auto plainAt = [&](int x, int y) { return plain.pixels[static_cast<std::size_t>(y / 2) * plain.width + x / 2]; };
    std::size_t compared = 0, mismatched = 0, textDiffers = 0;
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * scaled.width + x;
            if (text[i]) {
                textDiffers += scaled.pixels[i] != plainAt(x, y);
                continue;
            }
            ++compared;
            if (scaled.pixels[i] != plainAt(x, y) && ++mismatched <= 5)
                ADD_FAILURE() << "device pixel " << x << "," << y << ": " << std::hex << scaled.pixels[i] << " vs "
                              << plainAt(x, y);
        }
    EXPECT_EQ(mismatched, 0u);
    EXPECT_GT(compared, scaled.pixels.size() / 2);
    // The picture holds more than the form's colour: the banner and the controls are in it.
    const std::uint32_t background = plain.pixels[0];
    EXPECT_GT(std::count_if(plain.pixels.begin(), plain.pixels.end(), [&](std::uint32_t p) { return p != background; }),
              5000);
    // The text was not drawn at 1 and enlarged: the glyphs' edges are a device pixel thin.
    EXPECT_GT(textDiffers, 0u);
}

// Input stays in designed pixels: the same clicks and keys choose and save as at scale 1.
TEST_F(ScaledDialogTest, ClicksAndKeysAtDesignedPlacesChooseAndSave) {
    Headless::SetWindowScale(2);
    Store("0");
    std::vector<int> seen;
    auto look = [&](std::uint64_t offset) { Inspect(offset, [&] { seen.push_back(SetteiForm->RadioGroup1->ItemIndex()); }); };
    ClickAt(200, ItemX, CycleItemY);
    look(250);
    KeyAt(300, VK_UP);
    look(350);
    KeyAt(400, VK_DOWN);
    look(450);
    ClickAt(500, SaveX, ButtonY);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Stored(), std::string("sz:1") + '\0');
    EXPECT_LT(Headless::Now(), At(1000));  // the save button ended the program
}

// The hint over the link is composed at the scale too: its one-pixel frame is two device
// pixels wide, and its text goes to the platform at the scale.
TEST_F(ScaledDialogTest, TheHintIsComposedAtTheScale) {
    Headless::SetWindowScale(2);
    MoveAt(200, 100, 165);  // rest on the link
    Platform::Handle hint = 0;
    int width = 0, height = 0, deviceWidth = 0, deviceHeight = 0;
    std::vector<std::uint32_t> corner;
    Inspect(800, [&] {
        for (Platform::Handle w : Headless::OwnWindows())
            if (w != MainWindow() && Headless::Window(w)->visible) hint = w;
        if (hint == 0) return;
        Headless::ClientSize(hint, width, height);
        Headless::DeviceClientSize(hint, deviceWidth, deviceHeight);
        corner = {Headless::PixelAt(hint, 0, 0), Headless::PixelAt(hint, 1, 1), Headless::PixelAt(hint, 2, 2),
                  Headless::PixelAt(hint, deviceWidth - 2, deviceHeight - 2),
                  Headless::PixelAt(hint, deviceWidth - 3, deviceHeight - 3)};
    });
    EXPECT_EQ(RunDialog(), 0);
    ASSERT_NE(hint, 0);
    EXPECT_EQ(deviceWidth, 2 * width);
    EXPECT_EQ(deviceHeight, 2 * height);
    EXPECT_EQ(corner, (std::vector<std::uint32_t>{0, 0, 0xFFFFE1, 0, 0xFFFFE1}));
    const auto drawn = std::find_if(Headless::TextCalls().begin(), Headless::TextCalls().end(),
                                    [](const Headless::TextCall& t) { return t.text == "クリックするとブラウザを起動します"; });
    ASSERT_NE(drawn, Headless::TextCalls().end());
    EXPECT_EQ((std::vector<int>{drawn->x, drawn->y, drawn->font.Scale}), (std::vector<int>{8, 8, 2}));
}

}  // namespace

// A press holds the pointer until its release, wherever the release happens; the system may
// take the capture away first, which ends the press with no click.
TEST_F(SettingsDialogTest, APressReleasedOutsideTheDialogEndsThereWithoutAClick) {
    Store("0");
    ClickAt(100, ItemX, CycleItemY);  // a change that a save would store
    MoveAt(200, SaveX, ButtonY);
    Headless::ButtonAt(At(210), 1, true);
    bool downWhilePressed = false, captured = false, downAfter = true;
    Inspect(250, [&] {
        downWhilePressed = SetteiForm->SpeedButton1->Down();
        captured = Headless::CaptureWindow() == MainWindow();
    });
    MoveAt(300, -40, ButtonY);  // off the dialog to the left
    Headless::ButtonAt(At(310), 1, false);
    Inspect(350, [&] { downAfter = SetteiForm->SpeedButton1->Down() || Headless::CaptureWindow() != 0; });
    // The link follows the pointer again at once.
    std::vector<TColor> colours;
    MoveAt(400, 100, 165);
    Inspect(450, [&] { colours.push_back(SetteiForm->Label1->Font.Color); });
    MoveAt(500, 5, 130);
    Inspect(550, [&] { colours.push_back(SetteiForm->Label1->Font.Color); });
    EXPECT_EQ(RunDialog(1000), 0);
    EXPECT_TRUE(downWhilePressed);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(downAfter);
    EXPECT_EQ(colours, (std::vector<TColor>{0x7F7777FF, clWhite}));
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');  // no save ran
}

TEST_F(SettingsDialogTest, ACaptureTakenAwayEndsThePressWithoutAClick) {
    Store("0");
    ClickAt(100, ItemX, CycleItemY);
    MoveAt(200, SaveX, ButtonY);
    Headless::ButtonAt(At(210), 1, true);
    Headless::CallAt(At(250), [] { Headless::LoseCapture(); });
    bool downAfterLoss = true;
    Inspect(300, [&] { downAfterLoss = SetteiForm->SpeedButton1->Down(); });
    Headless::ButtonAt(At(310), 1, false);  // over the button, but the press is over
    bool open = false;
    Inspect(400, [&] { open = Platform::WindowExists(MainWindow()) && Headless::Window(MainWindow())->visible; });
    EXPECT_EQ(RunDialog(1000), 0);
    EXPECT_FALSE(downAfterLoss);
    EXPECT_TRUE(open);
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');
}

TEST_F(SettingsDialogTest, CapturedMovesOutsideTheDialogLeaveTheLinkAsItIs) {
    std::vector<TColor> colours;
    MoveAt(100, 5, 130);               // the bare form
    Headless::ButtonAt(At(110), 1, true);
    MoveAt(200, 100, 165);             // over the link, still pressed
    Inspect(250, [&] { colours.push_back(SetteiForm->Label1->Font.Color); });
    MoveAt(300, 100, 260);             // below the dialog: over no part of the form
    Inspect(350, [&] { colours.push_back(SetteiForm->Label1->Font.Color); });
    MoveAt(400, -30, 165);             // left of it
    Inspect(450, [&] { colours.push_back(SetteiForm->Label1->Font.Color); });
    Headless::ButtonAt(At(500), 1, false);
    bool open = false;
    Inspect(600, [&] { open = Platform::WindowExists(MainWindow()); });
    EXPECT_EQ(RunDialog(1000), 0);
    EXPECT_EQ(colours, (std::vector<TColor>{0x7F7777FF, 0x7F7777FF, 0x7F7777FF}));
    EXPECT_TRUE(open);
}

// Straight from the link off the dialog: the window hears the pointer leave, and no hint
// appears once the pointer is gone.
TEST_F(SettingsDialogTest, NoHintOnceThePointerLeftTheDialogFromTheLink) {
    MoveAt(200, 100, 165);   // onto the link: its hint is due after a pause
    MoveAt(300, 100, 300);   // straight down, off the dialog
    std::size_t shown = 0;
    for (std::uint64_t at : {800, 1500, 2500})
        Inspect(at, [&] {
            for (Platform::Handle w : Headless::OwnWindows())
                shown += w != MainWindow() && Platform::WindowExists(w) && Headless::Window(w)->visible;
        });
    EXPECT_EQ(RunDialog(3000), 0);
    EXPECT_EQ(shown, 0u);
}

// The error box is modal for the dialog too: a second click on save while it is up, and a
// click on cancel, are dropped, not replayed once the box is answered.
TEST_F(SettingsDialogTest, ClicksOnTheDialogWhileTheErrorBoxIsUpAreDropped) {
    Store("0");
    Headless::SetMessageBoxTime(1000);
    ClickAt(200, ItemX, CycleItemY);
    Headless::CallAt(At(350), [] { Headless::FailNext(Headless::StoreStep::Set); });
    ClickAt(400, SaveX, ButtonY);     // the box is up from here to 1400
    ClickAt(600, SaveX, ButtonY);     // save again, inside the box
    ClickAt(800, CancelX, ButtonY);   // cancel, inside the box
    bool open = false;
    Inspect(1600, [&] { open = Platform::WindowExists(MainWindow()) && Headless::Window(MainWindow())->visible; });
    EXPECT_EQ(RunDialog(2000), 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Prism Chorus|'Color' の設定に失敗しました"});
    EXPECT_EQ(Stored(), std::string("sz:0") + '\0');  // the failed save stored nothing, and no other ran
}
