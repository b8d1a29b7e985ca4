// The idle watcher's login entry (platform/idle/IdleAutostart.cpp): where it goes, how the
// program's path is quoted in its Exec line, and the manners of writing it: only when it
// differs, through a rename, a link kept a link, and removal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/idle/IdleAutostart.h"

namespace {

// Two tables of cases feed the parameterized tests of AutostartPath and ExecArgument, which only
// turn strings into strings, and AutostartEntry is checked on the whole text it returns. The
// AutostartFile fixture runs WriteAutostart and RemoveAutostart on real files in a folder of its
// own under /tmp, made before each test and deleted after it, so no test sees another's entry.
// Those tests read the returned Ok, Changed and Message, and look at the disk where a file should
// have changed.
struct PathCase {
    const char* Name;
    const char* ConfigHome;
    const char* Home;
    const char* Expected;
};
// gtest prints a failing parameter through this operator; without it the output would be the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.Name; }

// A null pointer stands for a variable that is not set. An empty or relative ConfigHome counts as
// none: "conf" with "/h" gives the path under /h/.config. With no absolute Home to fall back on
// either, the answer is the empty string. A closing slash is not doubled.
const PathCase PathCases[] = {
    {"ConfigHome", "/c", "/h", "/c/autostart/prism-chorus.desktop"},
    {"ConfigHomeWithSlash", "/c/", "/h", "/c/autostart/prism-chorus.desktop"},
    {"NoConfigHome", nullptr, "/h", "/h/.config/autostart/prism-chorus.desktop"},
    {"EmptyConfigHome", "", "/h/", "/h/.config/autostart/prism-chorus.desktop"},
    {"RelativeConfigHomeIsIgnored", "conf", "/h", "/h/.config/autostart/prism-chorus.desktop"},
    {"NoHome", nullptr, nullptr, ""},
    {"RelativeHome", nullptr, "h", ""},
};

class AutostartPath : public testing::TestWithParam<PathCase> {};
TEST_P(AutostartPath, FollowsTheXdgFolders) {
    EXPECT_EQ(Idle::AutostartPath(GetParam().ConfigHome, GetParam().Home), GetParam().Expected);
}
// gtest builds the test names from Name, so each must be unique in its table and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Environments, AutostartPath, testing::ValuesIn(PathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.Name); });

struct ExecCase {
    const char* Name;
    const char* Word;
    const char* Written;  // as it stands in the file
};
std::ostream& operator<<(std::ostream& out, const ExecCase& c) { return out << c.Name; }

// The Exec value is first quoted (reserved characters make quotes needed; ", `, $ and \ take a
// backslash inside them), then escaped as any string value (\ twice) and for field codes (%
// twice): a backslash in a path is four in the file.
const ExecCase ExecCases[] = {
    {"Plain", "/usr/libexec/xscreensaver/prism-chorus", "/usr/libexec/xscreensaver/prism-chorus"},
    {"Space", "/opt/Prism Chorus/prism-chorus", "\"/opt/Prism Chorus/prism-chorus\""},
    {"DoubleQuote", "/opt/a\"b", "\"/opt/a\\\\\"b\""},
    {"SingleQuote", "/opt/it's", "\"/opt/it's\""},
    {"Dollar", "/opt/$x", "\"/opt/\\\\$x\""},
    {"Backtick", "/opt/`x`", "\"/opt/\\\\`x\\\\`\""},
    {"Backslash", "/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
    {"Percent", "/opt/100%", "/opt/100%%"},
    {"PercentQuoted", "/opt/100 %", "\"/opt/100 %%\""},
    {"Tilde", "/opt/~x", "\"/opt/~x\""},
    {"Semicolon", "/opt/a;b", "\"/opt/a;b\""},
    {"NotReservedEquals", "/opt/a=b", "/opt/a=b"},
    {"Utf8", "/opt/プリズム", "/opt/プリズム"},
};

class ExecArgument : public testing::TestWithParam<ExecCase> {};
TEST_P(ExecArgument, IsQuotedAndEscapedAsTheFormatWants) {
    // For /opt/$x, quoting gives \$x and string escaping then \\$x. The table's C++ literal
    // doubles the backslashes once more, so four there are two in the file.
    EXPECT_EQ(Idle::ExecArgument(GetParam().Word), GetParam().Written);
}
INSTANTIATE_TEST_SUITE_P(Paths, ExecArgument, testing::ValuesIn(ExecCases),
                         [](const testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.Name); });

TEST(AutostartEntry, RunsTheWatcherWithTheIdleTimeInItsShortestForm) {
    // 600 seconds are whole minutes and come out as 10m; 90 are not and stay 90s.
    const std::string entry = Idle::AutostartEntry("/opt/Prism Chorus/prism-chorus", 600);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    // The newlines at both ends make the match cover a whole line, with nothing before or after
    // the command.
    EXPECT_NE(entry.find("\nExec=\"/opt/Prism Chorus/prism-chorus\" --idle 10m\n"), std::string::npos) << entry;
    EXPECT_NE(Idle::AutostartEntry("/p", 90).find("\nExec=/p --idle 90s\n"), std::string::npos);
}

TEST(AutostartEntry, RefusesAPathThatWouldBreakItsLine) {
    // The newline would end the Exec line and make the rest of the path a second key. The refusal
    // is an empty string, not an exception.
    EXPECT_EQ(Idle::AutostartEntry("/opt/a\nExec=/bin/evil", 600), "");
    EXPECT_EQ(Idle::AutostartEntry("/opt/a\tb", 600), "");
}

class AutostartFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char folder[] = "/tmp/prism-autostart-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        // Neither config nor autostart exists yet: WriteAutostart has to make both levels.
        entry_ = folder_ + "/config/autostart/prism-chorus.desktop";
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // lstat describes a link itself, where stat would describe its target; the link test depends
    // on that.
    static struct stat Stat(const std::string& path) {
        struct stat info {};
        lstat(path.c_str(), &info);
        return info;
    }

    std::string folder_, entry_;
};

TEST_F(AutostartFile, IsWrittenOnceAndRewrittenOnlyWhenItDiffers) {
    const Idle::AutostartOutcome made = Idle::WriteAutostart(entry_, "first\n", "10m");
    ASSERT_TRUE(made.Ok) << made.Message;
    EXPECT_TRUE(made.Changed);
    EXPECT_EQ(Read(entry_), "first\n");
    EXPECT_NE(made.Message.find(entry_), std::string::npos) << made.Message;

    // The inode number tells whether the entry is still the same file.
    const struct stat before = Stat(entry_);
    const Idle::AutostartOutcome again = Idle::WriteAutostart(entry_, "first\n", "10m");
    EXPECT_TRUE(again.Ok);
    EXPECT_FALSE(again.Changed);
    EXPECT_NE(again.Message.find("nothing changed"), std::string::npos) << again.Message;
    EXPECT_EQ(Stat(entry_).st_ino, before.st_ino) << "the same entry was written anew";

    // A rename brings the new file's mode with it, so 0600 survives only if the new file has it
    // too.
    chmod(entry_.c_str(), 0600);
    const Idle::AutostartOutcome changed = Idle::WriteAutostart(entry_, "second\n", "90s");
    EXPECT_TRUE(changed.Ok && changed.Changed) << changed.Message;
    EXPECT_EQ(Read(entry_), "second\n");
    // With a rename the new file exists while the old one still does, so it cannot have been given
    // the same inode number.
    EXPECT_NE(Stat(entry_).st_ino, before.st_ino) << "the entry was not replaced through a rename";
    EXPECT_EQ(Stat(entry_).st_mode & 07777, 0600u) << "the entry's permissions were not kept";
    // ls -A also lists names that start with a dot, so a hidden temporary file would be counted.
    EXPECT_EQ(system(("test $(ls -A '" + folder_ + "/config/autostart' | wc -l) = 1").c_str()), 0)
        << "a temporary file was left beside the entry";
}

TEST_F(AutostartFile, ALinkStaysALinkToTheFileItNames) {
    const std::string target = folder_ + "/dotfiles-entry";
    ASSERT_TRUE(Idle::WriteAutostart(folder_ + "/config/autostart/other.desktop", "x", "1m").Ok);  // makes the folder
    { std::ofstream(target) << "old\n"; }
    // symlink fails when the name is taken, which is why the folder was made by writing
    // other.desktop and not the entry itself.
    ASSERT_EQ(symlink(target.c_str(), entry_.c_str()), 0);
    const Idle::AutostartOutcome outcome = Idle::WriteAutostart(entry_, "new\n", "10m");
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    EXPECT_TRUE(S_ISLNK(Stat(entry_).st_mode));
    // A rename onto the link's own name would have left "old" here and a plain file in the link's
    // place.
    EXPECT_EQ(Read(target), "new\n");
}

TEST_F(AutostartFile, OffRemovesItAndASecondOffHasNothingToDo) {
    ASSERT_TRUE(Idle::WriteAutostart(entry_, "x\n", "10m").Ok);
    const Idle::AutostartOutcome removed = Idle::RemoveAutostart(entry_);
    EXPECT_TRUE(removed.Ok && removed.Changed) << removed.Message;
    EXPECT_NE(access(entry_.c_str(), F_OK), 0);
    // Removing an entry that is not there is a success without a change, so switching off twice is
    // no error.
    const Idle::AutostartOutcome again = Idle::RemoveAutostart(entry_);
    EXPECT_TRUE(again.Ok);
    EXPECT_FALSE(again.Changed);
    EXPECT_NE(again.Message.find("nothing to remove"), std::string::npos) << again.Message;
}

TEST_F(AutostartFile, AFolderThatCannotBeMadeIsSaidInOneLine) {
    { std::ofstream(folder_ + "/config") << "a file where the folder should be\n"; }
    // config is a plain file now, so no autostart folder can be made below it.
    const Idle::AutostartOutcome outcome = Idle::WriteAutostart(entry_, "x\n", "10m");
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(outcome.Message.empty());
    EXPECT_EQ(outcome.Message.find('\n'), std::string::npos) << outcome.Message;
}

}  // namespace
