// The note cells built when the saver window is created: their sizes from the client height,
// the band, and the cells' pixels against the sheets they come from.
#include "ProgramFixture.h"

namespace {

struct SizeCase {
    int width, height;  // the screen; 0 x 0 for the preview
    int band[2], small[2], pair[2];
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class SpriteSizeTest : public ProgramTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SpriteSizeTest, CellsComeFromTheClientHeight) {
    const SizeCase& c = GetParam();
    std::string arguments = "/s";
    if (c.width == 0) {
        arguments = "/p " + std::to_string(Headless::CreateHostWindow(0, 0, 152, 112));
    } else {
        Headless::SetScreenSize(c.width, c.height);
    }
    std::vector<int> sizes;
    std::vector<int> counts;
    Headless::CallAt(At(100), [&] {
        auto* f = SaverForm;
        sizes = {f->BandBitmap->GetWidth(), f->BandBitmap->GetHeight(),  f->ImageList1->GetWidth(),
                 f->ImageList1->GetHeight(), f->ImageList2->GetWidth(), f->ImageList2->GetHeight(),
                 f->ImageList3->GetWidth(),  f->ImageList3->GetHeight()};
        counts = {f->ImageList1->Count(), f->ImageList2->Count(), f->ImageList3->Count()};
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(sizes, (std::vector<int>{c.band[0], c.band[1], c.small[0], c.small[1], c.small[0], c.small[1], c.pair[0],
                                       c.pair[1]}));
    EXPECT_EQ(counts, (std::vector<int>{7, 7, 7}));
}

INSTANTIATE_TEST_SUITE_P(Clients, SpriteSizeTest,
                         ::testing::Values(SizeCase{640, 480, {640, 160}, {18, 36}, {28, 36}},
                                           SizeCase{800, 600, {800, 160}, {23, 46}, {35, 46}},
                                           SizeCase{1024, 768, {1024, 160}, {29, 59}, {45, 59}},
                                           SizeCase{1280, 1024, {1280, 160}, {39, 78}, {60, 78}},
                                           SizeCase{0, 0, {377, 204}, {7, 15}, {12, 15}}));

using SpritePixelTest = ProgramTest;

// At a client height of 768 the quarter and eighth cells are exact copies of the sheets'
// cells less their last column and row; image c of every list is colour c.
TEST_F(SpritePixelTest, At768TheSmallCellsArePixelCopiesOfTheSheets) {
    Headless::SetScreenSize(1024, 768);
    int mismatches = -1;
    int pairLit = 0, pairMismatches = -1;
    Headless::CallAt(At(100), [&] {
        mismatches = pairMismatches = 0;
        auto* f = SaverForm;
        TBitmap cell;
        cell.SetSize(29, 59);
        for (auto [list, sheet] : {std::pair{f->ImageList1, f->Image1}, std::pair{f->ImageList2, f->Image2}}) {
            for (int c = 0; c < 7; ++c) {
                list->Draw(cell.Canvas(), 0, 0, c);
                TBitmap* source = sheet->Picture()->Bitmap();
                for (int y = 0; y < 59; ++y)
                    for (int x = 0; x < 29; ++x) mismatches += cell.Pixel(x, y) != source->Pixel(30 * c + x, y);
            }
        }
        // The pair's cells are widened from 44 to 45 columns: each column of a cell repeats a
        // column of the copied region, in order, from its first to its last; the sheet cell's
        // own last column (the outer stem column) and last row never reach the list.
        TBitmap pair;
        pair.SetSize(45, 59);
        TBitmap* sheet = f->Image3->Picture()->Bitmap();
        auto sameColumn = [&](int x, int c, int s) {
            for (int y = 0; y < 59; ++y)
                if (pair.Pixel(x, y) != sheet->Pixel(45 * c + s, y)) return false;
            return true;
        };
        for (int c = 0; c < 7; ++c) {
            f->ImageList3->Draw(pair.Canvas(), 0, 0, c);
            int s = 0;
            for (int x = 0; x < 45; ++x) {
                while (s < 44 && !sameColumn(x, c, s)) ++s;
                pairMismatches += s >= 44;
            }
            pairMismatches += !sameColumn(44, c, 43);
            for (int x = 0; x < 45; ++x) pairLit += pair.Pixel(x, 58) != 0;
        }
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(pairMismatches, 0);
    EXPECT_GT(pairLit, 0);  // the right head still reaches the cell's bottom row
}

}  // namespace
