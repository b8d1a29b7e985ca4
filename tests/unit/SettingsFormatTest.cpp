// The settings file's text (posix/SettingsFormat, SettingsTree): what is written for each
// typed value, what reads back, what is refused, and how keys and names are found.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StoredValues.h"
#include "platform/Messages.h"
#include "platform/posix/settings/SettingsFormat.h"

namespace {

using Platform::StoredValue;

const std::string SectionPath = "Software\\Brightloom\\PrismChorus";

const StoredValue One = Value(REG_SZ, Bytes("1\0"));

// ---- the text format --------------------------------------------------------------------

struct FormatCase {
    const char* Name;
    StoredValue Value;
    const char* Line;  // the value's line in the file
};
std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.Name; }

const FormatCase FormatCases[] = {
    {"Text", Value(REG_SZ, Bytes("1\0")), "Color=sz:1"},
    {"NegativeText", Value(REG_SZ, Bytes("-1\0")), "Color=sz:-1"},
    {"EmptyText", Value(REG_SZ, Bytes("\0")), "Color=sz:"},
    {"TextWithEquals", Value(REG_SZ, Bytes("a=b:c\0")), "Color=sz:a=b:c"},
    {"JapaneseText", Value(REG_SZ, Bytes("循環色\0")), "Color=sz:循環色"},
    {"ExpandableText", Value(REG_EXPAND_SZ, Bytes("%1%\0")), "Color=expand_sz:%1%"},
    {"Dword", Value(REG_DWORD, Bytes("\x01\x00\x00\x00")), "Color=dword:1"},
    {"LargestDword", Value(REG_DWORD, Bytes("\xff\xff\xff\xff")), "Color=dword:4294967295"},
    {"DwordBytesInOrder", Value(REG_DWORD, Bytes("\x04\x03\x02\x01")), "Color=dword:16909060"},
    {"ShortDword", Value(REG_DWORD, Bytes("\x01\x00")), "Color=hex(4):01,00"},
    {"Binary", Value(REG_BINARY, Bytes("\x00\xab\x7f")), "Color=hex:00,ab,7f"},
    {"EmptyBinary", Value(REG_BINARY, ""), "Color=hex:"},
    {"TextWithoutTerminator", Value(REG_SZ, "6"), "Color=hex(1):36"},
    {"TextAfterNul", Value(REG_SZ, Bytes("5\0" "7\0")), "Color=hex(1):35,00,37,00"},
    {"TextWithLineBreak", Value(REG_SZ, Bytes("a\nb\0")), "Color=hex(1):61,0a,62,00"},
    {"EmptyStringData", Value(REG_SZ, ""), "Color=hex(1):"},
    {"OtherType", Value(7, Bytes("a\0\0")), "Color=hex(7):61,00,00"},
};

class FileFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FileFormat, WritesTheLineAndReadsItBack) {
    const FormatCase& c = GetParam();
    Posix::SettingsTree tree;
    tree.AddKey(SectionPath);
    ASSERT_TRUE(tree.PutValue(SectionPath, "Color", c.Value));
    std::string text, problem;
    ASSERT_TRUE(Posix::WriteSettings(tree, text, problem)) << problem;
    EXPECT_EQ(text, "[" + SectionPath + "]\n" + c.Line + "\n");

    Posix::SettingsTree reread;
    ASSERT_TRUE(Posix::ParseSettings(text, reread));
    const StoredValue* value = reread.FindValue(SectionPath, "Color");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Type, c.Value.Type);
    EXPECT_EQ(value->Data, c.Value.Data);
}

INSTANTIATE_TEST_SUITE_P(Values, FileFormat, testing::ValuesIn(FormatCases),
                         [](const auto& info) { return std::string(info.param.Name); });

const std::string Head = "[Software\\Brightloom\\PrismChorus]\n";
const std::string Good = Head + "Color=sz:1\n";

struct ParseCase {
    const char* Name;
    std::string Text;
    bool Accepted;
};
std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.Name; }

const ParseCase ParseCases[] = {
    {"AsWritten", Good, true},
    {"WindowsLineEnds", "[Software\\Brightloom\\PrismChorus]\r\nColor=sz:1\r\n", true},
    {"NoFinalLineEnd", Head + "Color=sz:1", true},
    {"CommentsAndBlankLines", "# mine\n\n" + Head + "; note\n  \nColor=sz:1\n", true},
    {"UpperCaseHex", Head + "Color=hex(3):AB\nOther=hex:01\n", true},
    {"Empty", "", true},
    {"ValueBeforeAnyKey", "Color=sz:1\n" + Good, false},
    {"MissingEquals", Head + "Color\n", false},
    {"Junk", Head + "\x01\x02garbage\n", false},
    {"UnknownTag", Head + "Color=qword:1\n", false},
    {"NoTag", Head + "Color=1\n", false},
    {"UnclosedKey", "[Software\\Brightloom\\PrismChorus\nColor=sz:1\n", false},
    {"EmptyKey", "[]\nColor=sz:1\n", false},
    {"DoubleBackslash", "[Software\\\\Brightloom]\n", false},
    {"RepeatedKey", Good + "[software\\brightloom\\prismchorus]\n", false},
    {"RepeatedValue", Good + "COLOR=sz:2\n", false},
    {"OddHexDigit", Head + "Color=hex:1\n", false},
    {"BadHexDigit", Head + "Color=hex:zz\n", false},
    {"HexWithoutCommas", Head + "Color=hex:0102\n", false},
    {"TrailingComma", Head + "Color=hex:01,\n", false},
    {"BadTypeNumber", Head + "Color=hex(x):01\n", false},
    {"DwordTooLarge", Head + "Color=dword:4294967296\n", false},
    {"DwordNegative", Head + "Color=dword:-1\n", false},
    {"DwordEmpty", Head + "Color=dword:\n", false},
    {"TabInText", Head + "Color=sz:1\t\n", false},
    {"OverlongLine", Head + "Color=sz:" + std::string(2000, '7') + "\n", false},
    {"OverlongFile", Good + std::string(70000, '\n'), false},
    {"NulInFile", Good + std::string("\0", 1), false},
};

class FileParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FileParse, AcceptsWhatTheProgramWritesAndNothingElse) {
    const ParseCase& c = GetParam();
    Posix::SettingsTree tree;
    EXPECT_EQ(Posix::ParseSettings(c.Text, tree), c.Accepted);
    // A refused file holds nothing; an accepted one holds what it says.
    const StoredValue* color = tree.FindValue(SectionPath, "Color");
    if (!c.Accepted) {
        EXPECT_TRUE(tree.Keys().empty());
    } else if (c.Text.find("Color=sz:1") != std::string::npos) {
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->Data, Bytes("1\0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FileParse, testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Text the program accepts comes back byte for byte when written again: comments and blank
// lines stay in their places.
const std::string RoundTrips[] = {
    Good,
    "# mine\n\n" + Head + "; note\n  \nColor=sz:1\n",
    Good + "\n# last words\n",
    "# only a comment\n",
    "",
    "[A]\n# between keys\n[A\\B]\nX=hex:01\n;\nY=dword:2\n",
    // A comment keeps its carriage returns, however many: each save would otherwise take one.
    "# written on Windows\r\n# ends in two\r\r\n" + Good,
};

TEST(FileRoundTrip, CommentsStayInTheirPlaces) {
    for (const std::string& text : RoundTrips) {
        Posix::SettingsTree tree;
        ASSERT_TRUE(Posix::ParseSettings(text, tree)) << text;
        std::string written, problem;
        ASSERT_TRUE(Posix::WriteSettings(tree, written, problem)) << problem;
        EXPECT_EQ(written, text);
    }
}

// Keys exist through the keys listed below them, compared without regard to letter case.
TEST(FileKeys, ParentsAndLetterCase) {
    Posix::SettingsTree tree;
    ASSERT_TRUE(Posix::ParseSettings(Good, tree));
    EXPECT_TRUE(tree.KeyExists("software\\BRIGHTLOOM"));
    EXPECT_TRUE(tree.KeyExists("Software"));
    EXPECT_FALSE(tree.KeyListed("Software"));
    EXPECT_FALSE(tree.KeyExists("Software\\Bright"));
    EXPECT_FALSE(tree.KeyExists("Software\\Brightloom\\PrismChorus\\More"));
    EXPECT_NE(tree.FindValue("SOFTWARE\\brightloom\\prismchorus", "color"), nullptr);
    EXPECT_FALSE(tree.PutValue("Software\\Other", "Color", One));
    // A value put under another spelling replaces the first and keeps its name.
    ASSERT_TRUE(tree.PutValue("software\\brightloom\\PRISMCHORUS", "COLOR", Value(REG_SZ, Bytes("0\0"))));
    std::string text, problem;
    ASSERT_TRUE(Posix::WriteSettings(tree, text, problem));
    EXPECT_EQ(text, Head + "Color=sz:0\n");
}

// ---- the largest files ------------------------------------------------------------------
// A file at the size limit: ten thousand short keys, or one key with thousands of values. Each
// reads whole, every key and value is found, and it is written back byte for byte. (How long
// that takes is measured in bench/SettingsBench.cpp.)

std::string ShortName(int n) {
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    do {
        name += Digits[n % 36];
        n /= 36;
    } while (n > 0);
    return name;
}

// Every tenth key has one below it, so its parent exists only through it.
std::string KeyPath(int n) { return ShortName(n) + (n % 10 == 0 ? "\\c" : ""); }

TEST(LargestFile, TenThousandKeys) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "[" + KeyPath(i) + "]\n";
    ASSERT_LE(text.size(), Posix::MaxSettingsFile);
    Posix::SettingsTree tree;
    ASSERT_TRUE(Posix::ParseSettings(text, tree));
    EXPECT_EQ(tree.Keys().size(), 10000u);
    for (int i = 0; i < 10000; i += 10) {
        EXPECT_TRUE(tree.KeyListed(KeyPath(i)));
        EXPECT_TRUE(tree.KeyExists(ShortName(i)));
        EXPECT_FALSE(tree.KeyListed(ShortName(i)));
    }
    EXPECT_FALSE(tree.KeyExists("none"));
    std::string written, problem;
    ASSERT_TRUE(Posix::WriteSettings(tree, written, problem)) << problem;
    EXPECT_EQ(written, text);
    // One key twice, in other letters, is refused however far apart the two are.
    EXPECT_FALSE(Posix::ParseSettings(text + "[A\\C]\n", tree));
}

TEST(LargestFile, FiveThousandValuesInOneKey) {
    std::string text = "[k]\n";
    for (int i = 0; i < 5000; ++i) text += ShortName(i) + "=dword:" + std::to_string(i % 10) + "\n";
    ASSERT_LE(text.size(), Posix::MaxSettingsFile);
    Posix::SettingsTree tree;
    ASSERT_TRUE(Posix::ParseSettings(text, tree));
    const StoredValue* last = tree.FindValue("K", ShortName(4999));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Data, Bytes("\x09\0\0\0"));
    std::string written, problem;
    ASSERT_TRUE(Posix::WriteSettings(tree, written, problem)) << problem;
    EXPECT_EQ(written, text);
    EXPECT_FALSE(Posix::ParseSettings(text + "A=dword:1\n", tree));
}

}  // namespace
