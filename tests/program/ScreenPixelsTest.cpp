// What the window shows while notes fly: the saver writes only the band's pixels that can
// change and sends only the parts that did, yet after every frame the band must hold exactly
// what filling it black and drawing every note's whole cell in slot order gives, and the
// window exactly what a copy of the whole band to its middle gives.
#include <algorithm>

#include "ProgramFixture.h"

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    bool preview;      // in a 152 x 112 host's window instead of full screen
    bool cycleColors;
    bool crowd;        // notes pushed onto one another and over the band's edges now and then
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

struct Differences {
    int band = 0;    // band pixels unlike the plain drawing of the notes
    int window = 0;  // window pixels unlike the whole band copied to the middle
};

class ScreenPixelsTest : public ProgramTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    TImageList* ShapeList(int shape) const {
        return shape == 0 ? SaverForm->ImageList1 : shape == 1 ? SaverForm->ImageList2 : SaverForm->ImageList3;
    }

    // The band as the notes' last frame drew it the plain way: black, then every slot's whole
    // cell in slot order (none before the first frame). A note's colour has already moved on
    // when colours cycle.
    void DrawPlainBand(TBitmap& plain) const {
        const TBitmap& band = *SaverForm->BandBitmap;
        plain.SetSize(band.GetWidth(), band.GetHeight());
        plain.Canvas()->Brush.Color = clBlack;
        plain.Canvas()->FillRect(Rect(0, 0, band.GetWidth(), band.GetHeight()));
        for (int i = 0; i <= 9 && !SaverForm->FirstFrame; ++i) {
            const int drawn = SaverForm->CycleColors ? (SaverForm->NoteColor[i] + 6) % 7 : SaverForm->NoteColor[i];
            ShapeList(SaverForm->NoteShape[i])->Draw(plain.Canvas(), SaverForm->NoteX[i], SaverForm->NoteY[i], drawn);
        }
    }

    Differences Compare() const {
        Differences d;
        TBitmap& band = *SaverForm->BandBitmap;
        TBitmap plain;
        DrawPlainBand(plain);
        const std::size_t bandPixels = static_cast<std::size_t>(band.GetWidth()) * band.GetHeight();
        for (std::size_t p = 0; p < bandPixels; ++p) d.band += band.Pixels()[p] != plain.Pixels()[p];

        // The window row by row as the headless backend keeps it; a row never drawn is black.
        const Headless::WindowState& window = *Headless::Window(MainWindow());
        int width = 0, height = 0;
        Headless::ClientSize(MainWindow(), width, height);
        const int top = (height - band.GetHeight()) / 2;
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(width), 0);
        for (int y = 0; y < height; ++y) {
            const bool inBand = y >= top && y < top + band.GetHeight();
            const std::uint32_t* expected = inBand ? band.Pixels() + static_cast<std::ptrdiff_t>(y - top) * band.GetWidth() : black.data();
            const auto row = window.rows.find(y);
            const std::uint32_t* shown = row != window.rows.end() ? row->second.data() : black.data();
            if (std::equal(shown, shown + width, expected)) continue;
            for (int x = 0; x < width; ++x) d.window += shown[x] != expected[x];
        }
        return d;
    }

    // Moves some notes onto the one before them (a little off, or right on it) and some
    // across the band's top or bottom edge; the frames after carry them on from there.
    void Crowd(int round) const {
        const int w = SaverForm->ImageList1->GetWidth(), h = SaverForm->ImageList1->GetHeight();
        const int bandHeight = SaverForm->BandBitmap->GetHeight();
        for (int i = 1; i <= 9; ++i) {
            if (SaverForm->NoteFree[i] || SaverForm->NoteFree[i - 1]) continue;
            switch ((i + round) % 5) {
                case 0:
                    SaverForm->NoteX[i] = SaverForm->NoteX[i - 1];
                    SaverForm->NoteY[i] = SaverForm->NoteY[i - 1];
                    break;
                case 1:
                    SaverForm->NoteX[i] = SaverForm->NoteX[i - 1] + w / 3;
                    SaverForm->NoteY[i] = SaverForm->NoteY[i - 1] - h / 4;
                    break;
                case 2:
                    SaverForm->NoteX[i] = SaverForm->NoteX[i - 1] - w / 2;
                    SaverForm->NoteY[i] = SaverForm->NoteY[i - 1] + h / 5;
                    break;
                case 3: SaverForm->NoteY[i] = -h / 2; break;
                default: SaverForm->NoteY[i] = bandHeight - h / 2; break;
            }
        }
    }
};

TEST_P(ScreenPixelsTest, AfterEveryFrameTheBandIsThePlainDrawingAndTheWindowShowsItWhole) {
    const ScreenCase c = GetParam();
    Headless::SetScreenSize(c.preview ? 1024 : c.width, c.preview ? 768 : c.height);
    Headless::SetCursorPos(0, 0);
    Headless::SetRunLimit(60000);
    if (c.cycleColors) Headless::PutValue("Software\\Brightloom\\PrismChorus", "Color", REG_DWORD, std::string("\1\0\0\0", 4));
    // Long enough for every slot to cross the screen and start over. Each check falls
    // between two frames.
    constexpr int Checks = 160;
    std::vector<Differences> found;
    for (int i = 0; i < Checks; ++i)
        Headless::CallAt(At(125 + 50 * static_cast<std::uint64_t>(i)), [&, i] {
            found.push_back(Compare());
            if (c.crowd && i % 7 == 3) Crowd(i / 7);
        });
    Headless::CallAt(At(125 + 50 * Checks), [&] { Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0); });
    std::string arguments = "/s";
    if (c.preview) arguments = "/p " + std::to_string(Headless::CreateHostWindow(0, 0, c.width, c.height));
    ASSERT_EQ(Run(arguments), 0);
    ASSERT_EQ(found.size(), static_cast<std::size_t>(Checks));
    for (int i = 0; i < Checks; ++i) {
        ASSERT_EQ(found[static_cast<std::size_t>(i)].band, 0) << "check " << i;
        ASSERT_EQ(found[static_cast<std::size_t>(i)].window, 0) << "check " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPixelsTest,
    ::testing::Values(ScreenCase{"Screen640x480", 640, 480, false, false, false},
                      ScreenCase{"Screen1024x768Cycling", 1024, 768, false, true, false},
                      ScreenCase{"Screen1280x720", 1280, 720, false, false, false},
                      // Cells taller than the band (166 rows in 160): every note is cut at
                      // the band's top or bottom, or both.
                      ScreenCase{"CellsTallerThanTheBand", 1000, 2160, false, false, false},
                      // The band is the whole design-sized client there, and most of it is
                      // off the host's window.
                      ScreenCase{"PreviewIn152x112Host", 152, 112, true, true, false},
                      ScreenCase{"CrowdedAt1024x768", 1024, 768, false, true, true},
                      ScreenCase{"CrowdedAt1920x1080", 1920, 1080, false, false, true},
                      ScreenCase{"CrowdedPreview", 152, 112, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
