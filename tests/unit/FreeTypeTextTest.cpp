// Text without X (platform/posix/text/FreeTypeText.cpp), with the installed fonts: the settings
// dialog's own words, read from its layout, in the dialog's font come from its face with no
// missing-glyph boxes, leave ink in their cell, double at 200 %, blend into what is under them
// and are clipped to the buffer; a face without a character borrows it from the next face.
#include "platform/posix/text/FreeTypeText.h"
#include "DialogLayoutTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using PosixText::LayOut;
using PosixText::RenderText;
using PosixText::TextLayout;

namespace {

const Platform::Font DialogFont{"ＭＳ Ｐゴシック", -12, 128};
constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF;

// The heights of the dialog's fonts (the radio group's is larger).
std::set<int> DialogHeights() {
    std::set<int> heights;
    std::istringstream lines(LayoutText());
    for (std::string line; std::getline(lines, line);)
        if (std::size_t at = line.find("Font.Height = "); at != std::string::npos)
            heights.insert(std::atoi(line.c_str() + at + 14));
    return heights;
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\u3000'; }

struct Canvas {
    int Width, Height;
    std::vector<std::uint32_t> Pixels;
    Canvas(int width, int height, std::uint32_t background)
        : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, background) {}
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    int Draw(const Platform::Font& font, std::uint32_t color, int x, int y, const std::string& text, int scale = 1) {
        return RenderText(Pixels.data(), Width, Height, font, color, x, y, text, scale);
    }
    // Pixels in [left, right) x [top, bottom) that are not the background.
    int InkIn(int left, int top, int right, int bottom, std::uint32_t background) const {
        int ink = 0;
        for (int y = std::max(0, top); y < std::min(Height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(Width, right); ++x) ink += At(x, y) != background;
        return ink;
    }
};

TEST(FreeTypeText, TheDialogFindsItsTextsInItsLayout) {
    const std::vector<std::string> texts = DialogTexts();
    // The two radio items, the two buttons, the link and its hint at least.
    for (const char* expected : {"七色からランダムに選択", "循環色を使用", "設定", "キャンセル", "クリックするとブラウザを起動します"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("http", 0) == 0; }),
              texts.end())
        << "no link address among the texts";
    EXPECT_EQ(DialogHeights(), (std::set<int>{-13, -12}));
}

// Every character of the dialog's words is a real glyph of IPAPGothic, the face that stands in
// for the dialog's "ＭＳ Ｐゴシック": index 0 would be the face's missing-glyph box.
TEST(FreeTypeText, TheDialogsWordsAreGlyphsOfItsOwnFace) {
    for (int height : DialogHeights()) {
        for (const std::string& text : DialogTexts()) {
            SCOPED_TRACE(text + " at " + std::to_string(height));
            const TextLayout layout = LayOut(Platform::Font{DialogFont.Name, height, 128}, text, 1);
            EXPECT_NE(layout.File.find("ipagp.ttf"), std::string::npos)
                << layout.File << ": is fonts-ipafont-gothic installed?";
            for (const auto& glyph : layout.Glyphs) {
                EXPECT_NE(glyph.Index, 0u) << "a box for U+" << std::hex << static_cast<unsigned>(glyph.Character);
                EXPECT_EQ(glyph.File, layout.File);
                EXPECT_GT(glyph.Advance, 0);
            }
        }
    }
}

// Drawn white on black with the cell's top left at 10, 10: the advance is the layout's and the
// measure's, every character leaves ink in its own stretch of the cell, and nothing is drawn
// more than a pixel outside the cell.
TEST(FreeTypeText, TheDialogsWordsLeaveInkInTheirCell) {
    for (const std::string& text : DialogTexts()) {
        SCOPED_TRACE(text);
        const TextLayout layout = LayOut(DialogFont, text, 1);
        const int cellHeight = layout.Ascent + layout.Descent;
        ASSERT_GT(cellHeight, 0);
        Canvas canvas(layout.Advance + 20, cellHeight + 20, Black);
        const int advance = canvas.Draw(DialogFont, White, 10, 10, text);
        EXPECT_EQ(advance, layout.Advance);
        EXPECT_EQ(RenderText(nullptr, 0, 0, DialogFont, White, 10, 10, text, 1), advance);
        EXPECT_GE(cellHeight, 12);  // a 12-pixel em fits in the cell
        for (const auto& glyph : layout.Glyphs) {
            if (IsBlank(glyph.Character)) continue;
            EXPECT_GT(canvas.InkIn(10 + glyph.X, 10, 10 + glyph.X + glyph.Advance, 10 + cellHeight, Black), 0)
                << "no ink for U+" << std::hex << static_cast<unsigned>(glyph.Character);
        }
        const int all = canvas.InkIn(0, 0, canvas.Width, canvas.Height, Black);
        EXPECT_EQ(canvas.InkIn(9, 9, 11 + advance, 11 + cellHeight, Black), all) << "ink outside the cell";
    }
}

TEST(FreeTypeText, TwiceTheScaleDoublesTheText) {
    for (const std::string& text : DialogTexts()) {
        SCOPED_TRACE(text);
        const int single = RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, text, 1);
        const int twice = RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, text, 2);
        // Exactly: each glyph goes where the text at 100 % puts it, so the layout is the same.
        EXPECT_EQ(twice, 2 * single);
        const TextLayout one = LayOut(DialogFont, text, 1), two = LayOut(DialogFont, text, 2);
        EXPECT_EQ(two.Ascent + two.Descent, 2 * (one.Ascent + one.Descent));
        ASSERT_EQ(two.Glyphs.size(), one.Glyphs.size());
        for (std::size_t i = 0; i < one.Glyphs.size(); ++i) EXPECT_EQ(two.Glyphs[i].X, 2 * one.Glyphs[i].X);
        // Drawn by the face at 24 pixels, not blown up from 12: a picture doubled from 12
        // pixels would repeat every column and every row in pairs.
        const int cellHeight = two.Ascent + two.Descent;
        Canvas canvas(twice + 8, cellHeight + 8, Black);
        canvas.Draw(DialogFont, White, 4, 4, text, 2);
        EXPECT_EQ(canvas.InkIn(2, 2, 6 + twice, 6 + cellHeight, Black), canvas.InkIn(0, 0, canvas.Width, canvas.Height, Black))
            << "ink outside the cell";
        int unpairedRows = 0;
        for (int y = 4; y + 1 < 4 + cellHeight; y += 2)
            for (int x = 0; x < canvas.Width; ++x) unpairedRows += canvas.At(x, y) != canvas.At(x, y + 1);
        EXPECT_GT(unpairedRows, 0);
    }
}

// a * b / 255, rounded: how X's render extension mixes 8-bit values.
std::uint32_t Multiply(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// The glyphs' grey, read white on black, is how much of the colour replaces the pixel under it;
// the rest stays: X's "over" with the glyph as the mask, as Xft draws on a 24-bit visual.
TEST(FreeTypeText, GlyphsBlendFromThePixelUnderThemToTheColour) {
    const std::string text = "設定 Prism";
    const int advance = RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, text, 1);
    Canvas grey(advance + 8, 24, Black);
    grey.Draw(DialogFont, White, 4, 4, text);
    constexpr std::uint32_t under = 0xCC8844, colour = 0x336699;
    Canvas mixed(advance + 8, 24, under);
    mixed.Draw(DialogFont, colour, 4, 4, text);
    int partial = 0;
    std::uint32_t strongest = 0;
    for (int y = 0; y < grey.Height; ++y) {
        for (int x = 0; x < grey.Width; ++x) {
            const std::uint32_t coverage = grey.At(x, y) & 0xFF;
            ASSERT_EQ(grey.At(x, y), coverage * 0x010101) << "white on black is grey";
            partial += coverage > 0 && coverage < 255;
            strongest = std::max(strongest, coverage);
            std::uint32_t expected = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                expected |= std::min<std::uint32_t>(Multiply((colour >> shift) & 0xFF, coverage) +
                                                        Multiply((under >> shift) & 0xFF, 255 - coverage),
                                                    255)
                            << shift;
            ASSERT_EQ(mixed.At(x, y), expected) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(partial, 0) << "not antialiased";
    EXPECT_GT(strongest, 200u) << "strokes too faint";
}

// Text reaching past any edge of the buffer draws what falls inside, exactly as the same text
// drawn whole would show there, and nothing else (the sanitizers watch the writes).
TEST(FreeTypeText, TextIsClippedToTheBuffer) {
    const std::string text = "キャンセル Cancel";
    const int advance = RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, text, 1);
    Canvas whole(advance + 40, 40, Black);
    whole.Draw(DialogFont, White, 20, 20, text);
    struct Case {
        int x, y, width, height;
    };
    for (const Case& c : {Case{-7, -4, 30, 8}, Case{15, 5, 20, 9}, Case{-advance + 3, 2, 10, 20}, Case{2, -9, 40, 6}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Canvas part(c.width, c.height, Black);
        EXPECT_EQ(part.Draw(DialogFont, White, c.x, c.y, text), advance);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(part.At(x, y), whole.At(x + 20 - c.x, y + 20 - c.y)) << "at " << x << ", " << y;
    }
    Canvas outside(10, 10, Black);
    EXPECT_EQ(outside.Draw(DialogFont, White, 50, 50, text), advance);
    EXPECT_EQ(outside.Draw(DialogFont, White, -advance - 20, -30, text), advance);
    EXPECT_EQ(outside.InkIn(0, 0, 10, 10, Black), 0);
}

// A Latin-only face asked for Japanese: each character it lacks comes from the next face
// fontconfig offers that has it, so there is a letter and no box.
TEST(FreeTypeText, ACharacterTheFaceLacksComesFromAFaceThatHasIt) {
    const Platform::Font latin{"DejaVu Sans", -12, 0};
    const TextLayout layout = LayOut(latin, "A設定", 1);
    ASSERT_NE(layout.File.find("DejaVuSans"), std::string::npos)
        << layout.File << ": is fonts-dejavu-core installed?";
    ASSERT_EQ(layout.Glyphs.size(), 3u);
    EXPECT_EQ(layout.Glyphs[0].File, layout.File);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(layout.Glyphs[i].File, layout.File);
        EXPECT_NE(layout.Glyphs[i].Index, 0u);
        EXPECT_GE(layout.Glyphs[i].Advance, 10);  // a full-width character of a 12-pixel em
    }
    Canvas canvas(layout.Advance + 8, 30, Black);
    canvas.Draw(latin, White, 4, 4, "A設定");
    for (std::size_t i = 1; i < 3; ++i) {
        const auto& glyph = layout.Glyphs[i];
        EXPECT_GT(canvas.InkIn(4 + glyph.X, 0, 4 + glyph.X + glyph.Advance, 30, Black), 20);
    }
}

// A character no installed face has is the face's own missing-glyph box, as Xft draws it.
TEST(FreeTypeText, ACharacterNoFaceHasIsTheFacesMissingGlyph) {
    const TextLayout layout = LayOut(DialogFont, "\xF4\x8F\xBF\xBD", 1);  // U+10FFFD, private use
    ASSERT_EQ(layout.Glyphs.size(), 1u);
    EXPECT_EQ(layout.Glyphs[0].Index, 0u);
    EXPECT_EQ(layout.Glyphs[0].File, layout.File);
    EXPECT_GT(layout.Glyphs[0].Advance, 0);
}

// A positive height is the cell's: the face is made smaller until ascent and descent fit.
TEST(FreeTypeText, APositiveHeightIsTheCell) {
    for (int height : {12, 13, 16, 20}) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::to_string(height) + " at " + std::to_string(scale));
            const TextLayout cell = LayOut(Platform::Font{DialogFont.Name, height, 128}, "設定", scale);
            const TextLayout em = LayOut(Platform::Font{DialogFont.Name, -height, 128}, "設定", scale);
            EXPECT_LE(cell.Ascent + cell.Descent, height * scale);
            EXPECT_LT(cell.Ascent + cell.Descent, em.Ascent + em.Descent);
        }
    }
}

// Empty text draws nothing; malformed UTF-8 ends the text where it starts, as in Xft.
TEST(FreeTypeText, EmptyAndMalformedText) {
    Canvas canvas(40, 20, Black);
    EXPECT_EQ(canvas.Draw(DialogFont, White, 2, 2, ""), 0);
    EXPECT_EQ(canvas.InkIn(0, 0, 40, 20, Black), 0);
    const int ab = RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, "ab", 1);
    EXPECT_GT(ab, 0);
    EXPECT_EQ(RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, "ab\xFF" "cd", 1), ab);
    EXPECT_EQ(RenderText(nullptr, 0, 0, DialogFont, White, 0, 0, "ab\xE8\xA8", 1), ab);  // cut short
}

}  // namespace
