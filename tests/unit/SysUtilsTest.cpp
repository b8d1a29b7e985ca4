// String helpers: command-line splitting, the mode text, and integer conversion.
#include <gtest/gtest.h>

#include "framework/SysUtils.h"
#include "platform/headless/Headless.h"

namespace {

// The length of the list matters as much as its texts: the test takes it as the first index past
// the end.
struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;  // from index 0 on
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ParamStrTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParamStrTest, SplitsAtBlanksAndControlCharactersAndKeepsQuotedBlanks) {
    const SplitCase& c = GetParam();
    // For a line with no arguments the loop does nothing, and the check after it asks for index 0.
    for (std::size_t i = 0; i < c.arguments.size(); ++i)
        EXPECT_EQ(ParamStrOf(c.line, static_cast<int>(i)), c.arguments[i]) << "index " << i;
    // Past the last argument: empty text.
    EXPECT_EQ(ParamStrOf(c.line, static_cast<int>(c.arguments.size())), "");
    EXPECT_EQ(ParamStrOf(c.line, 99), "");
}

// A quote switches quoting on or off and is dropped, without ending the argument: "b c"d gives b
// cd. An empty pair of quotes still counts as an argument, so in the sixth line b has index 2. A
// run of blanks or control characters separates only once.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParamStrTest,
    ::testing::Values(SplitCase{"saver.scr /s", {"saver.scr", "/s"}},
                      SplitCase{"  saver.scr   /p    1234  ", {"saver.scr", "/p", "1234"}},
                      SplitCase{"saver.scr\t/p\r\n1234", {"saver.scr", "/p", "1234"}},
                      SplitCase{"\"C:\\Program Files\\saver.scr\" /c", {"C:\\Program Files\\saver.scr", "/c"}},
                      SplitCase{"a \"b c\"d e", {"a", "b cd", "e"}},
                      SplitCase{"a \"\" b", {"a", "", "b"}},
                      SplitCase{"a \"unterminated quote", {"a", "unterminated quote"}},
                      SplitCase{"", {}}, SplitCase{"   ", {}}));

// Linux hands the arguments over already split: they come back exactly as given, quotes,
// blanks and empty ones included. Only a command line handed over whole is split.
TEST(ParamStrSplit, ArgumentsHandedOverSplitStayAsGiven) {
    // The arguments outlive a test, so they are reset before and after.
    Headless::Reset();
    const std::vector<std::string> given = {"prism-chorus", "\"/s\"", "12\"34", "", "a b"};
    Headless::SetArguments(given);
    for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(ParamStr(static_cast<int>(i)), given[i]) << "index " << i;
    // The five arguments have indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(ParamStr(5), "");
    EXPECT_EQ(ParamStr(-1), "");
    // The same quotes now act as quoting: "/s" loses its pair, and the lone quote in 12"34 opens a
    // part that runs to the end, giving 1234.
    Headless::SetCommandLine("prism-chorus \"/s\" 12\"34");
    EXPECT_EQ(ParamStr(1), "/s");
    EXPECT_EQ(ParamStr(2), "1234");
    Headless::Reset();
}

struct ModeCase {
    const char* argument;
    const char* mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << '"' << c.argument << '"'; }

class ModeTextTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTextTest, UpperCasedAndCutToTwoCharacters) {
    // The cut counts characters, not bytes: in UTF-8 /É takes three bytes and 日本 six, yet both are
    // two characters.
    EXPECT_EQ(FirstChars(AnsiUpperCase(GetParam().argument), 2), GetParam().mode);
}

// The division sign has no upper case, though it lies 32 above the multiplication sign just as é
// lies 32 above É; shifting the whole range by 32 would change it.
INSTANTIATE_TEST_SUITE_P(Arguments, ModeTextTest,
                         ::testing::Values(ModeCase{"/s", "/S"}, ModeCase{"-s", "-S"}, ModeCase{"/Saver", "/S"},
                                           ModeCase{"/c:1234", "/C"}, ModeCase{"s", "S"}, ModeCase{"/", "/"},
                                           ModeCase{"", ""}, ModeCase{"/é", "/É"}, ModeCase{"/ｓ", "/Ｓ"},
                                           ModeCase{"日本語", "日本"}, ModeCase{"/÷", "/÷"}));

// When valid is false the value is not looked at.
struct IntCase {
    const char* text;
    bool valid;
    std::int32_t value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, AcceptsOnlyWholeSigned32BitDecimals) {
    const IntCase& c = GetParam();
    // No valid row holds -777, so a default returned for good text shows up as a failure.
    EXPECT_EQ(StrToIntDef(c.text, -777), c.valid ? c.value : -777);
    if (c.valid) {
        EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
        // Caught by hand because the message is checked too: it quotes the text as given, blanks
        // included, so "1 " appears with its blank.
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

// Blanks may lead but not trail, and a leading tab is refused. Both ends of the range are tried
// with their neighbours just outside; the text of twenty nines would not fit in 64 bits either.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    ::testing::Values(IntCase{"0", true, 0}, IntCase{"1", true, 1}, IntCase{"-1", true, -1}, IntCase{"+1", true, 1},
                      IntCase{" 1", true, 1}, IntCase{"   -42", true, -42}, IntCase{"007", true, 7},
                      IntCase{"2147483647", true, 2147483647}, IntCase{"-2147483648", true, INT32_MIN},
                      IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                      IntCase{"99999999999999999999", false, 0}, IntCase{"1 ", false, 0}, IntCase{"", false, 0},
                      IntCase{"-", false, 0}, IntCase{"+", false, 0}, IntCase{"abc", false, 0},
                      IntCase{"12a", false, 0}, IntCase{"1.5", false, 0}, IntCase{"\t1", false, 0},
                      IntCase{"--1", false, 0}));

TEST(IntToStrTest, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(1), "1");
    EXPECT_EQ(IntToStr(-1), "-1");
    // The smallest value has no positive counterpart in 32 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
