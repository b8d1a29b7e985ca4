// Adding Prism Chorus to a user's XScreenSaver list: the text (where the entry goes, what stays
// as it was, when nothing changes) and the file (made, replaced whole, links followed, errors
// named). Plain C++ and POSIX, on files in a folder of the test's own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/hosts/XScreenSaverList.h"

// Another writer, on demand: the test program is linked with --wrap=fsync, and the list's code
// flushes its new file between reading the old one and the rename, which is where a program
// saving the same file at the same moment would come in.
namespace Meanwhile {
std::function<void()> Write;  // empty: nobody else writes
int Writes = 0;
}  // namespace Meanwhile

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
    struct stat info {};
    if (Meanwhile::Write && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ++Meanwhile::Writes;
        Meanwhile::Write();
    }
    return __real_fsync(fd);
}

namespace {

using XScreenSaverList::EntryFor;
using XScreenSaverList::WithEntry;

const std::string Program = "/usr/libexec/xscreensaver/prism-chorus";
const std::string Entry = EntryFor(Program) + "\n";

// The shape of XScreenSaver's app-defaults file: other resources around the list, a visual
// and a disabled entry in it, tabs everywhere.
const std::string System =
    "! XScreenSaver's defaults\n"
    "*fade:\t\tTrue\n"
    "*programs:\t\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\\n\\\n"
    "- GL:\t\t\tsuperquadrics --root\t\\n\\\n"
    "\t\t\t\tattraction --root\t\\n\n"
    "*pointerHysteresis: 10\n";
const std::string SystemList =
    "programs:\t\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\\n\\\n"
    "- GL:\t\t\tsuperquadrics --root\t\\n\\\n"
    "\t\t\t\tattraction --root\t\\n\\\n" +
    Entry;

// The same text with Windows' line ends.
std::string Crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct TextCase {
    const char* Name;
    const char* User;    // the user's file; nullptr: none
    const char* System;  // the system's; nullptr: none
    bool Changed;
    std::string Expected;  // the new file when Changed
    const char* Error;     // a part of the message, or ""
};
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.Name; }

const TextCase TextCases[] = {
    // No list of the user's own: the system's, under the user file's name, plus the entry.
    {"NoFile", nullptr, System.c_str(), true, SystemList, ""},
    {"FileWithoutList", "mode:\t\tone\nselected:\t3\n", System.c_str(), true, "mode:\t\tone\nselected:\t3\n" + SystemList, ""},
    {"FileWithoutListOrLastNewline", "mode: one", System.c_str(), true, "mode: one\n" + SystemList, ""},
    {"CommentedListIsNoList", "! programs: maze --root\n", System.c_str(), true, "! programs: maze --root\n" + SystemList, ""},
    {"NoFileNoSystemList", nullptr, nullptr, false, "", "XScreenSaver's own list of savers was not found"},
    {"SystemFileWithoutList", nullptr, "*fade: True\n", false, "", "has no list of savers"},
    {"SystemListsItAlready", nullptr, "*programs: \"Prism Chorus\" prism-chorus --root \\n\n", false, "", ""},

    // The user's own list: the entry goes last, the lines before and after stay.
    {"LastEntryEndsWithNewlineMark",
     "mode: one\nprograms:\t\\\n\t\tmaze --root\t\\n\\\n\t\tattraction --root\t\\n\nselected: 1\n", nullptr, true,
     "mode: one\nprograms:\t\\\n\t\tmaze --root\t\\n\\\n\t\tattraction --root\t\\n\\\n" + Entry + "selected: 1\n", ""},
    {"LastEntryWithoutNewlineMark", "programs: \\\n  maze --root \\n\\\n  attraction --root\n", nullptr, true,
     "programs: \\\n  maze --root \\n\\\n  attraction --root\\n\\\n" + Entry, ""},
    {"ListOnOneLine", "programs: maze --root\nlock: False\n", nullptr, true,
     "programs: maze --root\\n\\\n" + Entry + "lock: False\n", ""},
    {"EmptyList", "programs:\nlock: False\n", nullptr, true, "programs:\\\n" + Entry + "lock: False\n", ""},
    {"EmptyListWithBlanks", "programs:   \t\n", nullptr, true, "programs:   \t\\\n" + Entry, ""},
    {"SpaceBeforeColon", "programs :\t\\\n  maze --root \\n\n", nullptr, true,
     "programs :\t\\\n  maze --root \\n\\\n" + Entry, ""},
    {"BlankLineEndsList", "programs: \\\n  maze --root \\n\\\n\nlock: False\n", nullptr, true,
     "programs: \\\n  maze --root \\n\\\n\\\n" + Entry + "lock: False\n", ""},
    {"ListAtEndWithoutNewline", "programs: \\\n  maze --root \\n", nullptr, true,
     "programs: \\\n  maze --root \\n\\\n" + Entry, ""},
    {"EscapedBackslashEndsLine", "programs: maze --root --text x\\\\\nlock: False\n", nullptr, true,
     "programs: maze --root --text x\\\\\\n\\\n" + Entry + "lock: False\n", ""},
    {"ProgramsInsideAnotherValue", "textLiteral: \\\nprograms: is a word here\nprograms: maze --root\n", nullptr, true,
     "textLiteral: \\\nprograms: is a word here\nprograms: maze --root\\n\\\n" + Entry, ""},
    {"ResourceWithClassName", "XScreenSaver.programs: maze --root\n", nullptr, true,
     "XScreenSaver.programs: maze --root\\n\\\n" + Entry, ""},
    {"OtherResourceEndingInPrograms", "myprograms: prism-chorus --root\n", System.c_str(), true,
     "myprograms: prism-chorus --root\n" + SystemList, ""},

    // A list whose last line continues to the end of the file: the backslash is kept and only
    // the entry's \n added where missing, never a second continuation.
    {"LastLineContinuedToTheEnd", "programs: \\\n  maze --root \\n\\\n", nullptr, true,
     "programs: \\\n  maze --root \\n\\\n" + Entry, ""},
    {"LastLineContinuedToTheEndWithoutNewline", "programs: \\\n  maze --root \\n\\", nullptr, true,
     "programs: \\\n  maze --root \\n\\\n" + Entry, ""},
    {"LastEntryContinuedWithoutNewlineMark", "programs: \\\n  maze --root \\\n", nullptr, true,
     "programs: \\\n  maze --root\\n \\\n" + Entry, ""},
    {"EmptyListContinuedToTheEnd", "mode: one\nprograms: \\\n", nullptr, true, "mode: one\nprograms: \\\n" + Entry, ""},

    // Windows' line ends: the list is read across them, and the new lines get them too.
    {"CrlfList", "mode: one\r\nprograms:\t\\\r\n  maze --root \\n\\\r\n  attraction --root \\n\r\nselected: 1\r\n", nullptr,
     true, Crlf("mode: one\nprograms:\t\\\n  maze --root \\n\\\n  attraction --root \\n\\\n" + Entry + "selected: 1\n"), ""},
    {"CrlfListContinuedToTheEnd", "programs: \\\r\n  maze --root \\n\\\r\n", nullptr, true,
     Crlf("programs: \\\n  maze --root \\n\\\n" + Entry), ""},
    {"CrlfFileWithoutList", "mode:\t\tone\r\n", System.c_str(), true, Crlf("mode:\t\tone\n" + SystemList), ""},
    {"CrlfListedAfterTheFirstLine", "programs: maze --root \\n\\\r\n  prism-chorus --root\r\n", System.c_str(), false, "", ""},

    // Already there, in any of the shapes an entry takes: nothing changes.
    {"ListedByName", "programs: \\\n  maze --root \\n\\\n  prism-chorus --root --cycle \\n\n", System.c_str(), false, "", ""},
    {"ListedByPathWithTitle", "programs: \"Prism Chorus\" /opt/pc/libexec/xscreensaver/prism-chorus --root\n", nullptr,
     false, "", ""},
    {"ListedDisabled", "programs: maze --root \\n\\\n-\t\"Prism Chorus\"  prism-chorus --root \\n\n", nullptr, false, "", ""},
    {"ListedWithVisual", "programs: \\\n  default: prism-chorus --root \\n\n", nullptr, false, "", ""},
    {"ListedFirst", "programs: prism-chorus --root \\n\\\n  maze --root\n", nullptr, false, "", ""},

    // Alike but not ours: added.
    {"OtherProgramWithOurNameInside", "programs: /opt/not-prism-chorus --root \\n\\\n  maze --prism-chorus\n", nullptr, true,
     "programs: /opt/not-prism-chorus --root \\n\\\n  maze --prism-chorus\\n\\\n" + Entry, ""},
};

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, AddsTheEntryOnceKeepingTheRest) {
    const TextCase& c = GetParam();
    const std::string user = c.User ? c.User : "", system = c.System ? c.System : "";
    const XScreenSaverList::Edit edit = WithEntry(c.User ? &user : nullptr, c.System ? &system : nullptr, Program);
    if (*c.Error) {
        EXPECT_NE(edit.Error.find(c.Error), std::string::npos) << edit.Error;
        EXPECT_FALSE(edit.Changed);
        return;
    }
    ASSERT_EQ(edit.Error, "");
    ASSERT_EQ(edit.Changed, c.Changed);
    if (!c.Changed) return;
    EXPECT_EQ(edit.Text, c.Expected);
    EXPECT_TRUE(XScreenSaverList::Lists(edit.Text));
    // A second run finds the entry and leaves the file as it is.
    const XScreenSaverList::Edit again = WithEntry(&edit.Text, c.System ? &system : nullptr, Program);
    EXPECT_EQ(again.Error, "");
    EXPECT_FALSE(again.Changed) << again.Text;
}

INSTANTIATE_TEST_SUITE_P(Lists, Text, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

TEST(Entry, RunsTheProgramInTheDaemonsWindow) {
    EXPECT_EQ(EntryFor(Program), "\t\t\t\t\"Prism Chorus\"  " + Program + " --root\t\t    \\n");
}

TEST(Entry, PathXScreenSaverCannotSplitIsRefused) {
    const std::string user = "programs: maze --root\n";
    for (const char* path : {"/home/a b/prism-chorus", "relative/prism-chorus", "/opt/\"x\"/prism-chorus", ""}) {
        const XScreenSaverList::Edit edit = WithEntry(&user, nullptr, path);
        EXPECT_FALSE(edit.Changed) << path;
        EXPECT_NE(edit.Error.find("add the line by hand"), std::string::npos) << path << ": " << edit.Error;
    }
}

// ---- the file ------------------------------------------------------------------------------

class UserFile : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/xscreensaver-list-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        home_ = folder;
        file_ = home_ + "/.xscreensaver";
        system_ = home_ + "/XScreenSaver";
        Write(system_, System);
    }
    void TearDown() override {
        Meanwhile::Write = nullptr;
        Meanwhile::Writes = 0;
        chmod(home_.c_str(), 0700);
        std::system(("rm -rf '" + home_ + "'").c_str());
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        if (DIR* dir = opendir(home_.c_str())) {
            while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
            closedir(dir);
        }
        names.erase(".");
        names.erase("..");
        return names;
    }
    XScreenSaverList::Outcome Add() const { return XScreenSaverList::AddToUserList(file_, system_, Program); }

    std::string home_, file_, system_;
};

TEST_F(UserFile, NoneYetIsMadeFromTheSystemsList) {
    const mode_t mask = umask(022);
    const XScreenSaverList::Outcome outcome = Add();
    umask(mask);
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    EXPECT_TRUE(outcome.Changed);
    EXPECT_EQ(Read(file_), SystemList);
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(Read(system_), System) << "the system's file is only read";
    EXPECT_EQ(Names(), (std::set<std::string>{".xscreensaver", "XScreenSaver"})) << "no temporary file stays";
}

TEST_F(UserFile, ExistingOneKeepsItsLinesAndPermissions) {
    const std::string before = "mode:\t\tone\nselected:\t1\nprograms:\t\\\n  maze --root \\n\\\n  attraction --root \\n\n";
    Write(file_, before);
    chmod(file_.c_str(), 0600);
    const XScreenSaverList::Outcome outcome = Add();
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    EXPECT_EQ(Read(file_), "mode:\t\tone\nselected:\t1\nprograms:\t\\\n  maze --root \\n\\\n  attraction --root \\n\\\n" + Entry);
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(UserFile, SecondRunLeavesTheFileAlone) {
    ASSERT_TRUE(Add().Ok);
    struct stat first {};
    ASSERT_EQ(stat(file_.c_str(), &first), 0);
    const std::string text = Read(file_);
    const XScreenSaverList::Outcome again = Add();
    ASSERT_TRUE(again.Ok) << again.Message;
    EXPECT_FALSE(again.Changed);
    EXPECT_NE(again.Message.find("already lists Prism Chorus"), std::string::npos) << again.Message;
    struct stat second {};
    ASSERT_EQ(stat(file_.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino) << "the file was written again";
    EXPECT_EQ(Read(file_), text);
}

TEST_F(UserFile, LinkStaysALinkToTheChangedFile) {
    const std::string target = home_ + "/dotfiles-xscreensaver";
    Write(target, "programs: maze --root\n");
    ASSERT_EQ(symlink("dotfiles-xscreensaver", file_.c_str()), 0);
    const XScreenSaverList::Outcome outcome = Add();
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    struct stat link {};
    ASSERT_EQ(lstat(file_.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(Read(target), "programs: maze --root\\n\\\n" + Entry);
}

TEST_F(UserFile, NoSystemListAndNoOwnIsAnError) {
    const XScreenSaverList::Outcome outcome = XScreenSaverList::AddToUserList(file_, home_ + "/absent", Program);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_NE(outcome.Message.find("is XScreenSaver installed?"), std::string::npos) << outcome.Message;
    EXPECT_EQ(access(file_.c_str(), F_OK), -1) << "a list with only our entry would hide every other saver";
}

TEST_F(UserFile, ReadOnlyHomeIsAnErrorAndChangesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder (the end-to-end case runs this as another user)";
    Write(file_, "programs: maze --root\n");
    ASSERT_EQ(chmod(home_.c_str(), 0500), 0);
    const XScreenSaverList::Outcome outcome = Add();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_NE(outcome.Message.find("cannot write " + file_), std::string::npos) << outcome.Message;
    EXPECT_NE(outcome.Message.find("Permission denied"), std::string::npos) << outcome.Message;
    EXPECT_EQ(Read(file_), "programs: maze --root\n");
}

// What is at the user's path is not a plain file: refused at once, naming the path, and never
// waited on (a pipe with no writer would hold a blocking open for ever).
struct NotAFileCase {
    const char* Name;
    bool AtSystemPath;  // else at the user's
    mode_t Type;        // S_IFIFO, S_IFDIR, or S_IFCHR (a link to /dev/null)
};
std::ostream& operator<<(std::ostream& out, const NotAFileCase& c) { return out << c.Name; }
const NotAFileCase NotAFileCases[] = {
    {"Pipe", false, S_IFIFO},
    {"Folder", false, S_IFDIR},
    {"LinkToADevice", false, S_IFCHR},
    {"PipeAsTheSystemsList", true, S_IFIFO},
};
class NotAFile : public UserFile, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedWithoutWaiting) {
    const NotAFileCase& c = GetParam();
    const std::string path = c.AtSystemPath ? home_ + "/system-pipe" : file_;
    const int made = c.Type == S_IFIFO  ? mkfifo(path.c_str(), 0600)
                     : c.Type == S_IFDIR ? mkdir(path.c_str(), 0700)
                                         : symlink("/dev/null", path.c_str());
    ASSERT_EQ(made, 0) << std::strerror(errno);
    const std::string system = c.AtSystemPath ? path : system_;
    // In a child with an alarm, so that a hang fails this case instead of the whole run.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        alarm(5);
        const XScreenSaverList::Outcome outcome = XScreenSaverList::AddToUserList(file_, system, Program);
        if (write(report[1], outcome.Message.data(), outcome.Message.size()) < 0) _exit(3);
        _exit(outcome.Ok ? 1 : 0);
    }
    close(report[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "it waited on the " << c.Name;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused: " << message;
    // A link is named by where it leads: that is the file that could not be read.
    const std::string named = c.Type == S_IFCHR ? "/dev/null" : path;
    EXPECT_NE(message.find(named + ": not a plain file"), std::string::npos) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.Type == S_IFCHR ? S_IFLNK : c.Type) << "it was replaced";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile, testing::ValuesIn(NotAFileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The new file is the old one's in every way but its text: owner, group, mode (set-group-id
// bit too) and extended attributes. Run as root with the user's $HOME (sudo keeps it), the
// file stays the user's, and one made new goes to the owner of the home.
TEST_F(UserFile, KeepsOwnerGroupModeAndAttributes) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    Write(file_, "programs: maze --root\n");
    ASSERT_EQ(chown(file_.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file_.c_str(), 02640), 0);
    const bool attributes = setxattr(file_.c_str(), "user.prism-test", "kept", 4, 0) == 0;
    const XScreenSaverList::Outcome outcome = Add();
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    ASSERT_TRUE(outcome.Changed);
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(file_.c_str(), "user.prism-test", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    EXPECT_EQ(Read(file_), "programs: maze --root\\n\\\n" + Entry);
}

TEST_F(UserFile, MadeNewByRootForAUserIsTheUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(chown(home_.c_str(), 65534, 65534), 0);
    const XScreenSaverList::Outcome outcome = Add();
    ASSERT_TRUE(outcome.Ok) << outcome.Message;
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

// Another program writes the file between our read and our rename (xscreensaver-settings
// saving the user's choice): its text is read again and the entry added to that, never lost.
// One that keeps writing makes the run give up, leaving the other program's text in place.
struct RaceCase {
    const char* Name;
    int Times;            // how many flushes of ours the other writer comes in at (99: every one)
    bool ByRename;        // it replaces the file with a new one, as XScreenSaver does; else in place
    const char* Theirs;   // what it writes
    bool Ok, Changed;
};
std::ostream& operator<<(std::ostream& out, const RaceCase& c) { return out << c.Name; }
const char* const Before = "selected: 1\nprograms: maze --root\n";
const RaceCase RaceCases[] = {
    {"ReplacedOnce", 1, true, "selected: 2\nprograms: maze --root\n", true, true},
    // The same size: only the text itself (and maybe the times) tells it.
    {"WrittenInPlaceOnce", 1, false, "selected: 2\nprograms: maze --root\n", true, true},
    {"WrittenInPlaceTwice", 2, false, "selected: 3\nprograms: maze --root\n", true, true},
    {"TheyAddedItThemselves", 1, true, "programs: maze --root \\n\\\n  prism-chorus --root\n", true, false},
    {"KeepsWriting", 99, true, "selected: 4\nprograms: maze --root\n", false, false},
};
class OtherWriter : public UserFile, public testing::WithParamInterface<RaceCase> {};

TEST_P(OtherWriter, IsNotLost) {
    const RaceCase& c = GetParam();
    Write(file_, Before);
    const std::string theirs = c.Theirs, file = file_, aside = home_ + "/theirs.tmp";
    Meanwhile::Write = [&c, theirs, file, aside] {
        if (Meanwhile::Writes > c.Times) return;
        if (c.ByRename) {
            Write(aside, theirs);
            ASSERT_EQ(rename(aside.c_str(), file.c_str()), 0);
        } else {
            std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << theirs;
        }
    };
    const XScreenSaverList::Outcome outcome = Add();
    EXPECT_GE(Meanwhile::Writes, std::min(c.Times, 5)) << "the other writer never came in";
    Meanwhile::Write = nullptr;
    EXPECT_EQ(outcome.Ok, c.Ok) << outcome.Message;
    EXPECT_EQ(outcome.Changed, c.Changed) << outcome.Message;
    if (!c.Ok) {
        EXPECT_NE(outcome.Message.find("another program kept changing it"), std::string::npos) << outcome.Message;
        EXPECT_EQ(Read(file_), theirs);
    } else if (!c.Changed) {
        EXPECT_EQ(Read(file_), theirs);
    } else {
        const std::string line = theirs.substr(0, theirs.find('\n') + 1);
        EXPECT_EQ(Read(file_), line + "programs: maze --root\\n\\\n" + Entry);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{".xscreensaver", "XScreenSaver"})) << "a temporary file stayed";
}

INSTANTIATE_TEST_SUITE_P(Races, OtherWriter, testing::ValuesIn(RaceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
