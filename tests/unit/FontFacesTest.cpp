// The face and size a Font asks fontconfig for (platform/posix/text/FontFaces.cpp), shared by the
// X11 and the Wayland text: Windows face names as Windows reads them, their metric-compatible
// stand-ins, the language hint and the two meanings of a height.
#include "platform/posix/text/FontFaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* name;
    const char* normalized;
    const char* standIn;  // nullptr: none
};

TEST(FontFaces, WindowsFaceNamesFindTheirStandIns) {
    const std::vector<NameCase> cases = {
        // the dialog's own face, as its layout spells it: full-width letters, an ASCII blank
        {"ＭＳ Ｐゴシック", "mspゴシック", "IPAPGothic"},
        {"ＭＳ　Ｐゴシック", "mspゴシック", "IPAPGothic"},  // the ideographic blank
        {"ＭＳ ゴシック", "msゴシック", "IPAGothic"},
        {"ＭＳ Ｐ明朝", "msp明朝", "IPAPMincho"},
        {"ＭＳ 明朝", "ms明朝", "IPAMincho"},
        // the English names, in any case and with any blanks
        {"MS PGothic", "mspgothic", "IPAPGothic"},
        {"ms pgothic", "mspgothic", "IPAPGothic"},
        {"M S P G o t h i c", "mspgothic", "IPAPGothic"},
        {"MS Gothic", "msgothic", "IPAGothic"},
        {"MS UI Gothic", "msuigothic", "IPAPGothic"},
        {"MS PMincho", "mspmincho", "IPAPMincho"},
        {"MS Mincho", "msmincho", "IPAMincho"},
        {"ｍｓ ｐｇｏｔｈｉｃ", "mspgothic", "IPAPGothic"},  // full-width lower case
        // names without a stand-in go to fontconfig as they are
        {"Arial", "arial", nullptr},
        {"DejaVu Sans", "dejavusans", nullptr},
        {"", "", nullptr},
        {"MS PGothic Extra", "mspgothicextra", nullptr},
        {"ＭＳ", "ms", nullptr},
        // a truncated full-width letter is left as it is, not read past the end
        {"MS\xEF\xBC", "ms\xEF\xBC", nullptr},
        // outside U+FF01..U+FF5E nothing changes: U+FF5F, the full-width left white parenthesis
        {"\xEF\xBD\x9F", "\xEF\xBD\x9F", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontFaces::Normalized(c.name), c.normalized);
        const char* standIn = FontFaces::StandIn(c.name);
        if (c.standIn == nullptr)
            EXPECT_EQ(standIn, nullptr) << standIn;
        else
            EXPECT_STREQ(standIn, c.standIn);
    }
}

struct RequestCase {
    const char* what;
    Platform::Font font;
    int scale;
    std::vector<std::string> families;
    std::string language;
    double pixelSize;
    int cellHeight;
};

TEST(FontFaces, ARequestNamesTheFacesTheLanguageAndTheSize) {
    const std::vector<RequestCase> cases = {
        {"the dialog's font", {"ＭＳ Ｐゴシック", -12, 128}, 1, {"ＭＳ Ｐゴシック", "IPAPGothic"}, "ja", 12, 0},
        {"the dialog's font at 200 %", {"ＭＳ Ｐゴシック", -12, 128}, 2, {"ＭＳ Ｐゴシック", "IPAPGothic"}, "ja", 24, 0},
        {"the radio group's font", {"ＭＳ Ｐゴシック", -13, 128}, 1, {"ＭＳ Ｐゴシック", "IPAPGothic"}, "ja", 13, 0},
        {"a cell height", {"ＭＳ Ｐゴシック", 16, 128}, 1, {"ＭＳ Ｐゴシック", "IPAPGothic"}, "ja", 16, 16},
        {"a cell height at 200 %", {"ＭＳ Ｐゴシック", 16, 128}, 2, {"ＭＳ Ｐゴシック", "IPAPGothic"}, "ja", 32, 32},
        {"no height: the default", {"Arial", 0, 0}, 1, {"Arial"}, "", 12, 0},
        {"no height at 200 %", {"Arial", 0, 0}, 2, {"Arial"}, "", 24, 0},
        {"another charset: no language", {"MS Gothic", -12, 0}, 1, {"MS Gothic", "IPAGothic"}, "", 12, 0},
        {"no name", {"", -12, 128}, 1, {}, "ja", 12, 0},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FontFaces::FaceRequest request = FontFaces::RequestFor(c.font, c.scale);
        EXPECT_EQ(request.Families, c.families);
        EXPECT_EQ(request.Language, c.language);
        EXPECT_DOUBLE_EQ(request.PixelSize, c.pixelSize);
        EXPECT_EQ(request.CellHeight, c.cellHeight);
    }
}

// A positive height is the cell: a face whose ascent and descent overflow it opens again at an
// em shrunk by the overflow's ratio; a negative height is the em and is never refitted.
TEST(FontFaces, AFaceTallerThanTheCellIsRefitted) {
    struct Case {
        int height, ascent, descent;
        double em;
    };
    const std::vector<Case> cases = {
        {16, 14, 4, 16.0 * 16 / 18},  // 18 rows for a cell of 16
        {16, 13, 3, 0},               // exactly the cell
        {16, 12, 2, 0},               // smaller than the cell
        {-16, 14, 4, 0},              // an em: ascent and descent may exceed it
        {0, 14, 4, 0},                // the default is an em too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto request = FontFaces::RequestFor(Platform::Font{"ＭＳ Ｐゴシック", c.height, 128});
        EXPECT_DOUBLE_EQ(FontFaces::RefitPixelSize(request, c.ascent, c.descent), c.em);
    }
}

}  // namespace
