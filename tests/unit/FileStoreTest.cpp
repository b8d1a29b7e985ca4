// The Linux settings file: its text format (what is written, what reads back, what is refused)
// and the store built on it, run in a fresh XDG_CONFIG_HOME under the temp folder. Needs the
// x11 backend's settings file compiled in, and no other store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Messages.h"
#include "platform/x11/X11Settings.h"

namespace {

namespace fs = std::filesystem;
using Platform::StoreResult;
using Platform::StoredValue;

const std::string KeyName = "Software\\Brightloom";
const std::string SectionPath = "Software\\Brightloom\\PrismChorus";

StoredValue Value(std::uint32_t type, const std::string& data) {
    StoredValue value;
    value.Type = type;
    value.Data = data;
    return value;
}
template <std::size_t N> std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}
const StoredValue One = Value(REG_SZ, Bytes("1\0"));
const StoredValue Zero = Value(REG_SZ, Bytes("0\0"));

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
    X11Settings::Document document;
    X11Settings::AddKey(document, SectionPath);
    ASSERT_TRUE(X11Settings::PutValue(document, SectionPath, "Color", c.Value));
    std::string text;
    ASSERT_TRUE(X11Settings::Serialise(document, text));
    EXPECT_EQ(text, "[" + SectionPath + "]\n" + c.Line + "\n");

    X11Settings::Document reread;
    ASSERT_TRUE(X11Settings::Parse(text, reread));
    const StoredValue* value = X11Settings::FindValue(reread, SectionPath, "Color");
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
    X11Settings::Document document;
    EXPECT_EQ(X11Settings::Parse(c.Text, document), c.Accepted);
    // A refused file holds nothing; an accepted one holds what it says.
    const StoredValue* color = X11Settings::FindValue(document, SectionPath, "Color");
    if (!c.Accepted) {
        EXPECT_TRUE(document.Keys.empty());
    } else if (c.Text.find("Color=sz:1") != std::string::npos) {
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->Data, Bytes("1\0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FileParse, testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Keys exist through the keys listed below them, compared without regard to letter case.
TEST(FileKeys, ParentsAndLetterCase) {
    X11Settings::Document document;
    ASSERT_TRUE(X11Settings::Parse(Good, document));
    EXPECT_TRUE(X11Settings::KeyExists(document, "software\\BRIGHTLOOM"));
    EXPECT_TRUE(X11Settings::KeyExists(document, "Software"));
    EXPECT_FALSE(X11Settings::KeyExists(document, "Software\\Bright"));
    EXPECT_FALSE(X11Settings::KeyExists(document, "Software\\Brightloom\\PrismChorus\\More"));
    EXPECT_NE(X11Settings::FindValue(document, "SOFTWARE\\brightloom\\prismchorus", "color"),
              nullptr);
    EXPECT_FALSE(X11Settings::PutValue(document, "Software\\Other", "Color", One));
}

// ---- the store over a real folder -------------------------------------------------------

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class FileStore : public testing::Test {
protected:
    void SetUp() override {
        Keep("XDG_CONFIG_HOME");
        Keep("HOME");
        std::string pattern = (fs::temp_directory_path() / "prism-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        Root = pattern;
        setenv("XDG_CONFIG_HOME", Root.c_str(), 1);
        setenv("HOME", "/nonexistent-home", 1);
        Folder = Root + "/prism-chorus";
        File = Folder + "/settings.ini";
    }
    void TearDown() override {
        fs::permissions(Folder, fs::perms::owner_all, ec);
        fs::remove_all(Root, ec);
        for (const auto& [name, value] : Saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void Keep(const char* name) {
        const char* value = std::getenv(name);
        Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // The program's save: the two keys, then the value.
    StoreResult Save(const std::string& digits) {
        Platform::StoreCreateKey(KeyName);
        const StoreResult created = Platform::StoreCreateKey(SectionPath);
        if (created != StoreResult::Ok) return created;
        return Platform::StoreSetValue(SectionPath, "Color", Value(REG_SZ, digits + '\0'));
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename());
        return names;
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
    std::string Root, Folder, File;
    std::error_code ec;
};

TEST_F(FileStore, SaveThenReadGivesTheValueBack) {
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Ok);
    StoredValue value;
    ASSERT_EQ(Platform::StoreQueryValue("software\\brightloom\\PRISMCHORUS", "color", value),
              StoreResult::Ok);
    EXPECT_EQ(value.Type, REG_SZ);
    EXPECT_EQ(value.Data, Bytes("1\0"));
}

TEST_F(FileStore, FileHoldsTheDocumentedText) {
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(File), "[Software\\Brightloom]\n"
                               "[Software\\Brightloom\\PrismChorus]\n"
                               "Color=sz:1\n");
    struct stat info {};
    ASSERT_EQ(stat(Folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FileStore, NoFileMeansMissing) {
    StoredValue value;
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Missing);
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
    // Creating the top key alone leaves the section missing, as on first start.
    ASSERT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(KeyName), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Missing);
    EXPECT_EQ(Platform::StoreSetValue(SectionPath, "Color", One), StoreResult::Missing);
}

TEST_F(FileStore, GarbledFileReadsAsMissingAndASaveReplacesIt) {
    fs::create_directory(Folder);
    WriteWhole(File, Head + "Color=sz:1\nthis is not a setting\n");
    StoredValue value;
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Missing);
    ASSERT_EQ(Save("0"), StoreResult::Ok);
    ASSERT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Ok);
    EXPECT_EQ(value.Data, Bytes("0\0"));
}

// The config folder is a plain file, so nothing can be made below it (this holds for root too).
TEST_F(FileStore, UnwritableFolderFails) {
    const std::string blocker = Root + "/not-a-folder";
    WriteWhole(blocker, "x");
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Failed);
    EXPECT_EQ(Save("1"), StoreResult::Failed);
    StoredValue value;
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
}

TEST_F(FileStore, ReadOnlyFolderFailsToOpenAndToSet) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreSetValue(SectionPath, "Color", Zero), StoreResult::Failed);
    EXPECT_EQ(ReadWhole(File), "[Software\\Brightloom]\n" + Good);
}

TEST_F(FileStore, NoHomeAtAllFailsToWriteAndReadsMissing) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(X11Settings::SettingsPath(), "");
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreOpenKey(KeyName), StoreResult::Missing);
    StoredValue value;
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
}

TEST_F(FileStore, HomeIsUsedWhenConfigHomeIsUnsetOrRelative) {
    for (const char* configHome : {static_cast<const char*>(nullptr), "relative/config"}) {
        if (configHome) setenv("XDG_CONFIG_HOME", configHome, 1);
        else unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", Root.c_str(), 1);
        EXPECT_EQ(X11Settings::SettingsPath(), Root + "/.config/prism-chorus/settings.ini");
    }
    // Both folders are made, the config folder too.
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(Root + "/.config/prism-chorus/settings.ini"),
              "[Software\\Brightloom]\n" + Good);
}

// A value fixed for the run (a host's --cycle) is answered from memory: it wins over the file,
// its keys exist without one, and nothing is written. Other values still come from the file.
// The fixed key is this test's own, as a fixed value stays for the life of the process.
TEST_F(FileStore, FixedValueIsAnsweredWithoutTheFile) {
    const std::string top = "Software\\FixedForTheRun";
    const std::string section = top + "\\Section";
    X11Settings::FixValue(section, "Color", One);
    EXPECT_EQ(Platform::StoreCreateKey(top), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreCreateKey(section), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(section), StoreResult::Ok);
    StoredValue value;
    ASSERT_EQ(Platform::StoreQueryValue("software\\fixedfortherun\\SECTION", "color", value), StoreResult::Ok);
    EXPECT_EQ(value.Type, REG_SZ);
    EXPECT_EQ(value.Data, Bytes("1\0"));
    EXPECT_FALSE(fs::exists(Folder)) << "a fixed value wrote the settings file";

    fs::create_directory(Folder);
    const std::string text = "[" + section + "]\nColor=dword:0\nOther=sz:7\n";
    WriteWhole(File, text);
    ASSERT_EQ(Platform::StoreQueryValue(section, "Color", value), StoreResult::Ok);
    EXPECT_EQ(value.Data, Bytes("1\0"));
    ASSERT_EQ(Platform::StoreQueryValue(section, "Other", value), StoreResult::Ok);
    EXPECT_EQ(value.Data, Bytes("7\0"));
    EXPECT_EQ(ReadWhole(File), text);
}

// The old file is replaced by a new one, not rewritten in place: a second name for the old
// file still shows all of the old text, and no temporary file is left beside the new one.
TEST_F(FileStore, SaveReplacesTheFileWhole) {
    fs::create_directory(Folder);
    const std::string old = Head + "Color=sz:" + std::string(300, '2') + "\n";
    WriteWhole(File, old);
    const std::string oldName = Root + "/old-settings.ini";
    ASSERT_EQ(link(File.c_str(), oldName.c_str()), 0);

    ASSERT_EQ(Save("1"), StoreResult::Ok);
    // The top key already existed through the section below it, so it gets no line.
    EXPECT_EQ(ReadWhole(File), Good);
    EXPECT_EQ(ReadWhole(oldName), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
}

}  // namespace
