// The Linux message box's layout: text that would make a box wider or taller than the screen
// is wrapped at blanks, broken inside words too wide for a line and cut with an ellipsis, so
// the box stays on the screen with its text. Measured with a stub font: ASCII 6 pixels, blanks
// 3, every other character 12; lines 14 pixels apart.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/posix/box/BoxLayout.h"

namespace {

using MessageBoxLayout::ArrangeBox;
using MessageBoxLayout::BoxLayout;
using MessageBoxLayout::WrapText;

const std::string Ellipsis = "\xE2\x80\xA6";

int StubWidth(const std::string& character) {
    if (character == " " || character == "\t") return 3;
    return character.size() == 1 ? 6 : 12;
}

int LineWidth(const std::string& line) {
    int width = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        width += StubWidth(line.substr(i, length));
        i += length;
    }
    return width;
}

struct WrapCase {
    const char* name;
    std::string text;
    int maxWidth, maxLines;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksAsARoomyBoxWould) {
    const WrapCase& c = GetParam();
    const std::vector<std::string> lines = WrapText(c.text, StubWidth, c.maxWidth, c.maxLines);
    EXPECT_EQ(lines, c.lines);
}

// Widths in characters of 6 pixels: 60 pixels hold ten ASCII characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTextTest,
    ::testing::Values(
        WrapCase{"FitsUnchanged", "Password not supported", 600, 10, {"Password not supported"}},
        WrapCase{"Empty", "", 60, 10, {""}},
        WrapCase{"LineFeedsBreakAndReturnsGo", "one\r\ntwo\n\nthree", 600, 10, {"one", "two", "", "three"}},
        WrapCase{"WrapsAtTheLastBlankThatFits", "aaa bbb ccc ddd", 45, 10, {"aaa bbb", "ccc ddd"}},
        WrapCase{"BlanksAtABreakAreDropped", "aaaa     bbbb", 30, 10, {"aaaa", "bbbb"}},
        WrapCase{"ABlankRunThatOverflowsIsTheBreak", "aaaaa   bbb", 30, 10, {"aaaaa", "bbb"}},
        WrapCase{"IndentationOfAParagraphStays", "  ab\n  cd", 60, 10, {"  ab", "  cd"}},
        WrapCase{"AWordTooWideIsBrokenBetweenCharacters", "0123456789abcd", 24, 10, {"0123", "4567", "89ab", "cd"}},
        WrapCase{"ALongWordAfterAShortOneStartsItsOwnLine", "ab cdefghijkl", 24, 10, {"ab", "cdef", "ghij", "kl"}},
        WrapCase{"WideCharactersAreNeverSplit", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A", 30, 10,
                 {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x86\xE3\x81\x88", "\xE3\x81\x8A"}},
        WrapCase{"ACharacterWiderThanALineStillMakesProgress", "\xE3\x81\x82\xE3\x81\x84", 5, 10,
                 {"\xE3\x81\x82", "\xE3\x81\x84"}},
        WrapCase{"TooManyLinesAreCutWithAnEllipsis", "aaaa bbbb cccc dddd eeee", 36, 2, {"aaaa", "bbbb" + Ellipsis}},
        WrapCase{"TheEllipsisTakesRoomFromAFullLine", "0123456789abcdefghij", 30, 2, {"01234", "567" + Ellipsis}},
        WrapCase{"ACutAtALineFeedStillShowsIt", "one\ntwo\nthree", 600, 2, {"one", "two" + Ellipsis}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// An argument of 130 KB of digits (the most one argument may hold on Linux) in the conversion
// error's text: the box keeps a screenful of it, every line within the width.
TEST(WrapTextHugeTest, ScreenfulOfDigitsWithinTheWidthAndCut) {
    const std::string text = "'" + std::string(130000, '7') + "' is not a valid integer value";
    const int maxWidth = 900, maxLines = 45;
    const std::vector<std::string> lines = WrapText(text, StubWidth, maxWidth, maxLines);
    ASSERT_EQ(lines.size(), 45u);
    for (const std::string& line : lines) EXPECT_LE(LineWidth(line), maxWidth) << line;
    EXPECT_EQ(lines.front(), "'" + std::string(149, '7'));
    EXPECT_EQ(lines[1], std::string(150, '7'));
    EXPECT_EQ(lines.back(), std::string(148, '7') + Ellipsis);
}

// The box on screens of several sizes, with texts from one word to a screenful and more: it
// stays inside the screen less its rim, shows text from the start, and keeps its button below
// the text.
struct Screen { int width, height; };
struct BoxText { const char* name; std::string text; };

class ArrangeBoxTest : public ::testing::TestWithParam<std::tuple<Screen, BoxText, bool>> {};

TEST_P(ArrangeBoxTest, TheBoxStaysOnTheScreenWithItsText) {
    const auto& [screen, text, ownTitle] = GetParam();
    const BoxLayout box = ArrangeBox(text.text, StubWidth, 14, true, ownTitle, screen.width, screen.height);
    EXPECT_LE(box.width, screen.width - 2 * MessageBoxLayout::BoxScreenRim);
    EXPECT_LE(box.height, screen.height - 2 * MessageBoxLayout::BoxScreenRim);
    ASSERT_FALSE(box.lines.empty());
    EXPECT_EQ(box.lines.front().substr(0, 4), text.text.substr(0, 4));
    for (const std::string& line : box.lines) EXPECT_LE(box.textX + LineWidth(line), box.width) << line;
    EXPECT_GE(box.buttonY, box.textY + 14 * static_cast<int>(box.lines.size()));
    EXPECT_EQ(box.top, ownTitle ? MessageBoxLayout::BoxTitleHeight : 0);
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string("word") + std::to_string(i);
    return text;
}

std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ArrangeBoxTest,
    ::testing::Combine(::testing::Values(Screen{640, 480}, Screen{1024, 768}, Screen{3840, 2160}),
                       ::testing::Values(BoxText{"Short", "Password not supported"},
                                         BoxText{"ArgumentOf130KB", "'" + std::string(130000, '1') + "' is not a valid integer value"},
                                         BoxText{"ManyWords", Words(20000)},
                                         BoxText{"ManyLines", Repeated("line\n", 5000)},
                                         BoxText{"JapaneseWithoutBlanks", Repeated("\xE8\x89\xB2", 40000)}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<ArrangeBoxTest::ParamType>& info) {
        const Screen screen = std::get<0>(info.param);
        return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "_" +
               std::get<1>(info.param).name + (std::get<2>(info.param) ? "_OwnTitle" : "");
    });

// A short text keeps the box it always had: one line as wide as the text, beside the mark.
TEST(ArrangeBoxShortTest, OneLineAsWideAsTheText) {
    const BoxLayout box = ArrangeBox("Password not supported", StubWidth, 14, true, false, 1024, 768);
    EXPECT_EQ(box.lines, std::vector<std::string>{"Password not supported"});
    EXPECT_EQ(box.textX, 12 + 32 + 12);
    EXPECT_EQ(box.width, box.textX + 20 * 6 + 2 * 3 + 12 + 6);
    EXPECT_EQ(box.height, 12 + 32 + 12 + 2 + 23 + 12);
}

}  // namespace
