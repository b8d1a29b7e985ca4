// The Linux settings store over a real folder (posix/SettingsFile, PosixSettings), run in a
// fresh XDG_CONFIG_HOME under the temp folder. Needs the posix library compiled in, and no
// other store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <ctime>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileFaults.h"
#include "StoreRules.h"
#include "StoredValues.h"
#include "platform/Messages.h"
#include "platform/posix/settings/PosixSettings.h"
#include "platform/posix/settings/SettingsFile.h"

namespace {

namespace fs = std::filesystem;
using Platform::StoreResult;
using Platform::StoredValue;

const std::string KeyName = "Software\\Brightloom";
const std::string SectionPath = "Software\\Brightloom\\PrismChorus";

const StoredValue One = Value(REG_SZ, Bytes("1\0"));
const StoredValue Zero = Value(REG_SZ, Bytes("0\0"));
const std::string Head = "[Software\\Brightloom\\PrismChorus]\n";
const std::string Good = Head + "Color=sz:1\n";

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
        FileFaults::Clear();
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

// The rules the headless store follows too (StoreRules.h).
class FileStoreRules : public FileStore, public testing::WithParamInterface<StoreRules::Case> {};

TEST_P(FileStoreRules, AreTheHeadlessStoreRules) { StoreRules::Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Calls, FileStoreRules, testing::ValuesIn(StoreRules::Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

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
    // Creating the top key alone leaves the section missing, as on first start, and writes
    // nothing: only a save does.
    ASSERT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Ok);
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_EQ(Platform::StoreOpenKey(KeyName), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Missing);
    EXPECT_EQ(Platform::StoreSetValue(SectionPath, "Color", One), StoreResult::Missing);
}

// A file this program would not have written is never changed by starting the dialog or the
// saver: it reads as no file. The user's save replaces it and keeps it beside the new one.
struct UnusableCase {
    const char* Name;
    std::string Text;
};
std::ostream& operator<<(std::ostream& out, const UnusableCase& c) { return out << c.Name; }

const UnusableCase UnusableFiles[] = {
    {"Garbled", Head + "Color=sz:1\nthis is not a setting\n"},
    {"TooLarge", Good + std::string(70000, '\n')},
    {"LineTooLong", Head + "Color=sz:" + std::string(2000, '1') + "\n"},
    {"NulByte", Good + std::string("\0", 1)},
    {"RepeatedKey", Good + Head},
};

class UnusableFile : public FileStore, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFile, StartingLeavesItAndASaveKeepsItAside) {
    const std::string& text = GetParam().Text;
    fs::create_directory(Folder);
    WriteWhole(File, text);
    // What the dialog and the saver do when they start.
    StoredValue value;
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey(SectionPath), StoreResult::Missing);
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
    EXPECT_EQ(ReadWhole(File), text);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});

    ASSERT_EQ(Save("0"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(File), "[Software\\Brightloom]\n" + Head + "Color=sz:0\n");
    EXPECT_EQ(ReadWhole(File + ".bad"), text);
    std::vector<std::string> entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"settings.ini", "settings.ini.bad"}));
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableFile, testing::ValuesIn(UnusableFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// Comments, blank lines and keys and values of no concern to this program stay, in their
// places, through a save.
TEST_F(FileStore, SaveKeepsCommentsAndOtherKeys) {
    fs::create_directory(Folder);
    const std::string before = "# written by hand\n\n[Other\\Program]\n; its value\nName=sz:x\n" +
                               Head + "# the colour\nColor=sz:1\nOther=dword:7\n\n# end\n";
    WriteWhole(File, before);
    ASSERT_EQ(Save("0"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(File), "# written by hand\n\n[Other\\Program]\n; its value\nName=sz:x\n" +
                                   Head + "# the colour\nColor=sz:0\nOther=dword:7\n\n# end\n");
}

// However many folders of the path are missing, a save makes them all, private to the user;
// a folder that exists keeps its mode.
TEST_F(FileStore, SaveMakesEveryMissingFolder) {
    const std::string base = Root + "/a/b/c";
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    fs::permissions(Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(base + "/prism-chorus/settings.ini"), "[Software\\Brightloom]\n" + Good);
    for (const std::string& folder : {Root + "/a", Root + "/a/b", base, base + "/prism-chorus"}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat root {};
    ASSERT_EQ(stat(Root.c_str(), &root), 0);
    EXPECT_EQ(root.st_mode & 0777, 0750u);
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

// A failing store says why, in the system's own words and naming the path.
TEST_F(FileStore, FailuresSayWhyInTheSystemsWords) {
    const std::string blocker = Root + "/not-a-folder";
    WriteWhole(blocker, "x");
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Failed);
    EXPECT_NE(Posix::LastStoreError().find(blocker + ": " + std::strerror(ENOTDIR)),
              std::string::npos) << Posix::LastStoreError();

    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Failed);
    EXPECT_NE(Posix::LastStoreError().find("HOME"), std::string::npos) << Posix::LastStoreError();
}

// A write that fails half way (here the file size limit, as a full disk would) fails the
// save with the system's reason, and leaves the old file whole and no temporary file behind.
TEST_F(FileStore, WriteFailingHalfWayKeepsTheOldFile) {
    ASSERT_EQ(Save("1"), StoreResult::Ok);
    const std::string old = ReadWhole(File);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        const StoreResult result = Save(std::string(500, '7'));
        const std::string& error = Posix::LastStoreError();
        if (write(report[1], error.data(), error.size()) < 0) _exit(3);
        _exit(result == StoreResult::Failed ? 0 : 1);
    }
    close(report[1]);
    std::string error;
    char buffer[512];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail";
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_NE(error.find(Folder + "/" + Posix::TemporaryPrefix("settings.ini")), std::string::npos) << error;
    EXPECT_EQ(ReadWhole(File), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(FileStore, NoHomeAtAllFailsToWriteAndReadsMissing) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(Posix::SettingsPath(), "");
    EXPECT_EQ(Platform::StoreCreateKey(KeyName), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreOpenKey(KeyName), StoreResult::Missing);
    StoredValue value;
    EXPECT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Missing);
}

// The settings' place from the environment. A relative folder is refused as unset, as the
// lock refuses it: it would name a different file in every working folder.
struct PlaceCase {
    const char* Name;
    const char* ConfigHome;  // nullptr: unset; "{root}" stands for the test's folder
    const char* Home;
    const char* Path;        // "": no place, and a save fails
};
std::ostream& operator<<(std::ostream& out, const PlaceCase& c) { return out << c.Name; }

const PlaceCase Places[] = {
    {"ConfigHome", "{root}/cfg", "{root}/home", "{root}/cfg/prism-chorus/settings.ini"},
    {"HomeWhenConfigHomeIsUnset", nullptr, "{root}/home", "{root}/home/.config/prism-chorus/settings.ini"},
    {"HomeWhenConfigHomeIsRelative", "cfg", "{root}/home", "{root}/home/.config/prism-chorus/settings.ini"},
    {"ConfigHomeWhenHomeIsRelative", "{root}/cfg", "home", "{root}/cfg/prism-chorus/settings.ini"},
    {"NoneWhenHomeIsRelative", nullptr, "home", ""},
    {"NoneWhenBothAreRelative", "cfg", "home", ""},
    {"NoneWhenHomeIsDot", nullptr, ".", ""},
    {"NoneWhenHomeIsEmpty", "", "", ""},
};

class SettingsPlace : public FileStore, public testing::WithParamInterface<PlaceCase> {
protected:
    std::string WithRoot(std::string text) const {
        const std::size_t at = text.find("{root}");
        return at == std::string::npos ? text : text.replace(at, 6, Root);
    }
    void SetOrUnset(const char* name, const char* value) {
        if (value) setenv(name, WithRoot(value).c_str(), 1);
        else unsetenv(name);
    }
};

TEST_P(SettingsPlace, FollowsTheEnvironment) {
    const PlaceCase& c = GetParam();
    SetOrUnset("XDG_CONFIG_HOME", c.ConfigHome);
    SetOrUnset("HOME", c.Home);
    // A relative folder must not be taken from where the test happens to run.
    const fs::path before = fs::current_path();
    fs::current_path(Root);
    const std::string path = WithRoot(c.Path);
    EXPECT_EQ(Posix::SettingsPath(), path);
    if (path.empty()) {
        EXPECT_EQ(Save("1"), StoreResult::Failed);
        EXPECT_NE(Posix::LastStoreError().find("absolute"), std::string::npos) << Posix::LastStoreError();
    } else {
        // Every missing folder is made, the config folder too.
        ASSERT_EQ(Save("1"), StoreResult::Ok) << Posix::LastStoreError();
        EXPECT_EQ(ReadWhole(path), "[Software\\Brightloom]\n" + Good);
    }
    fs::current_path(before);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(Root)) made.push_back(entry.path().filename());
    std::sort(made.begin(), made.end());
    const std::vector<std::string> expected =
        path.empty() ? std::vector<std::string>{}
                     : std::vector<std::string>{path.compare(0, Root.size() + 4, Root + "/cfg") == 0 ? "cfg" : "home"};
    EXPECT_EQ(made, expected) << "a save wrote outside the place it named";
}

INSTANTIATE_TEST_SUITE_P(Environments, SettingsPlace, testing::ValuesIn(Places),
                         [](const auto& info) { return std::string(info.param.Name); });

// A value fixed for the run (a host's --cycle) is answered from memory: it wins over the file,
// its keys exist without one, and nothing is written. Other values still come from the file.
// The fixed key is this test's own, as a fixed value stays for the life of the process.
TEST_F(FileStore, FixedValueIsAnsweredWithoutTheFile) {
    const std::string top = "Software\\FixedForTheRun";
    const std::string section = top + "\\Section";
    ASSERT_EQ(Platform::StoreFixValue(section, "Color", One), StoreResult::Ok);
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

// A file near the size limit, eight thousand keys of someone else's: a save changes the one
// value and gives every other line back as it was.
TEST_F(FileStore, SaveKeepsEveryKeyOfALargeFile) {
    fs::create_directory(Folder);
    std::string others;
    for (int i = 0; i < 8000; ++i) others += "[k" + std::to_string(i) + "]\n";
    ASSERT_LT(others.size() + Good.size(), 64u * 1024u);
    WriteWhole(File, others + Good);
    ASSERT_EQ(Save("0"), StoreResult::Ok);
    EXPECT_EQ(ReadWhole(File), others + Head + "Color=sz:0\n");
}

// A save killed between making its temporary file and the rename leaves that file behind. A
// later save removes such files once they are stale, and only those: our own hidden name,
// regular files of this user. Everything else beside the file is the user's (a copy kept by
// hand, "settings.ini.backup", "settings.ini.240501") and survives, beside the settings file
// and beside the file a link leads to alike. Nothing is followed through a link.
enum class Kind { File, Link, Folder, Pipe, OtherUsersFile };
struct Leftover {
    const char* Name;
    Kind Type;
    bool Stale;
    bool Removed;
};

const Leftover Leftovers[] = {
    // Ours, left by a killed save.
    {".settings.ini.prism-chorus-Ab12Cd", Kind::File, true, true},
    {".settings.ini.prism-chorus-zzzzzz", Kind::File, true, true},
    {".settings.ini.prism-chorus-000000", Kind::File, true, true},
    // Ours, but a save may be writing it now.
    {".settings.ini.prism-chorus-Xy34Zw", Kind::File, false, false},
    // The user's: copies kept by hand, in every shape a person names one.
    {"settings.ini.backup", Kind::File, true, false},
    {"settings.ini.240501", Kind::File, true, false},
    {"settings.ini.Ab12Cd", Kind::File, true, false},
    {"settings.ini.old", Kind::File, true, false},
    {"settings.ini.bad", Kind::File, true, false},
    {".settings.ini.swp", Kind::File, true, false},
    {".settings.ini.backup", Kind::File, true, false},
    {"settings.ini~", Kind::File, true, false},
    // Near our name, but not made by a save.
    {".settings.ini.prism-chorus-Ab12C", Kind::File, true, false},
    {".settings.ini.prism-chorus-Ab12Cde", Kind::File, true, false},
    {".settings.ini.prism-chorus-Ab_2Cd", Kind::File, true, false},
    {".settings.ini.prism-chorus-", Kind::File, true, false},
    {"settings.ini.prism-chorus-Ab12Cd", Kind::File, true, false},
    {".Settings.ini.prism-chorus-Ab12Cd", Kind::File, true, false},
    {".other.ini.prism-chorus-Ab12Cd", Kind::File, true, false},
    // Our name, but not a file of ours.
    {".settings.ini.prism-chorus-Ln12Ln", Kind::Link, true, false},
    {".settings.ini.prism-chorus-Dr12Dr", Kind::Folder, true, false},
    {".settings.ini.prism-chorus-Pi12Pi", Kind::Pipe, true, false},
    {".settings.ini.prism-chorus-Ot12Ot", Kind::OtherUsersFile, true, false},
};

void MakeOld(const std::string& path, int seconds) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Where the leftovers lie: beside the settings file, or beside the file it is a link to (a
// dotfiles folder, where the user's own copies are most likely).
class StaleTemporaries : public FileStore, public testing::WithParamInterface<bool> {};

TEST_P(StaleTemporaries, OnlyOursAreRemoved) {
    const bool throughLink = GetParam();
    fs::create_directory(Folder);
    const std::string place = throughLink ? Root + "/dotfiles" : Folder;
    const std::string written = place + "/settings.ini";
    if (throughLink) {
        fs::create_directory(place);
        ASSERT_EQ(symlink(written.c_str(), File.c_str()), 0);
    }
    const std::string target = Root + "/link-target";
    WriteWhole(target, "not ours to remove");
    for (const Leftover& leftover : Leftovers) {
        const std::string path = place + "/" + leftover.Name;
        switch (leftover.Type) {
        case Kind::File: WriteWhole(path, Good); break;
        case Kind::Link: ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); break;
        case Kind::Folder: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
        case Kind::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
        case Kind::OtherUsersFile:
            WriteWhole(path, Good);
            // Only root can give a file away; for anyone else this row checks nothing new.
            if (geteuid() == 0) {
                ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            }
            break;
        }
        MakeOld(path, leftover.Stale ? Posix::StaleTemporarySeconds + 5 : 2);
    }

    ASSERT_EQ(Save("1"), StoreResult::Ok) << Posix::LastStoreError();
    // The save's own temporary file had our name, beside the file it replaced.
    EXPECT_EQ(fs::path(FileFaults::LastRenameFrom).parent_path(), fs::path(place));
    EXPECT_TRUE(Posix::IsTemporaryName(fs::path(FileFaults::LastRenameFrom).filename(), "settings.ini"))
        << FileFaults::LastRenameFrom;
    for (const Leftover& leftover : Leftovers) {
        if (leftover.Type == Kind::OtherUsersFile && geteuid() != 0) continue;
        EXPECT_EQ(!fs::exists(fs::symlink_status(place + "/" + leftover.Name)), leftover.Removed)
            << leftover.Name;
    }
    EXPECT_EQ(ReadWhole(target), "not ours to remove");
    EXPECT_EQ(ReadWhole(place + "/settings.ini.backup"), Good);
    EXPECT_EQ(ReadWhole(written), "[Software\\Brightloom]\n" + Good);
}

INSTANTIATE_TEST_SUITE_P(Places, StaleTemporaries, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BesideTheLinksTarget" : "BesideTheFile"; });

// A save whose file system has no hard links, or whose last rename fails (another program
// holding the folder, a disk turned read-only under it), over a file this program could not
// use: the old file must stay in its place until the new one takes it. The faults come from
// FileFaults; every row checks that its faults were met.
struct ReplaceFault {
    const char* Name;
    int LinkError;    // 0: hard links work
    int RenameError;  // 0: the last rename works
};
std::ostream& operator<<(std::ostream& out, const ReplaceFault& c) { return out << c.Name; }

const ReplaceFault ReplaceFaults[] = {
    {"LastRenameFails", 0, EIO},
    {"NoHardLinks", EPERM, 0},
    {"NoHardLinksAndLastRenameFails", EPERM, EIO},
    {"NoHardLinksAcrossDevices", EXDEV, EROFS},
};

class UnusableFileReplaced : public FileStore, public testing::WithParamInterface<ReplaceFault> {};

TEST_P(UnusableFileReplaced, KeepsTheOldFileInItsPlaceUntilTheNewOneTakesIt) {
    const ReplaceFault& c = GetParam();
    const std::string old = Head + "Color=sz:1\nthis is not a setting\n";
    fs::create_directory(Folder);
    WriteWhole(File, old);
    FileFaults::LinkError = c.LinkError;
    if (c.RenameError != 0) {
        FileFaults::RenameOnto = File;
        FileFaults::RenameError = c.RenameError;
    }
    const StoreResult saved = Save("0");
    EXPECT_EQ(FileFaults::LinksRefused, c.LinkError != 0 ? 1 : 0) << "hard links were not tried";
    EXPECT_EQ(FileFaults::RenamesRefused, c.RenameError != 0 ? 1 : 0) << "the last rename was not tried";
    FileFaults::Clear();

    if (c.RenameError != 0) {
        EXPECT_EQ(saved, StoreResult::Failed);
        EXPECT_NE(Posix::LastStoreError().find(std::strerror(c.RenameError)), std::string::npos)
            << Posix::LastStoreError();
        EXPECT_EQ(ReadWhole(File), old) << "the old file left its place";
    } else {
        EXPECT_EQ(saved, StoreResult::Ok) << Posix::LastStoreError();
        EXPECT_EQ(ReadWhole(File), "[Software\\Brightloom]\n" + Head + "Color=sz:0\n");
        EXPECT_EQ(ReadWhole(File + ".bad"), old);
    }
    // No temporary file stays; the second name, where made, holds the old text whole.
    for (const std::string& entry : FolderEntries()) {
        EXPECT_TRUE(entry == "settings.ini" || entry == "settings.ini.bad") << entry;
        if (entry == "settings.ini.bad") {
            EXPECT_EQ(ReadWhole(Folder + "/" + entry), old);
        }
    }
    struct stat info {};
    ASSERT_EQ(stat(File.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, c.LinkError != 0 || c.RenameError == 0 ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableFileReplaced, testing::ValuesIn(ReplaceFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

// A settings file that is a symbolic link, as dotfile managers make them: a save writes the
// file the link leads to (its temporary file beside that file) and the link stays as it was.
// A link to a place nobody may write fails the save, and still stays.
struct LinkCase {
    const char* Name;
    const char* Leads;       // the link's text; "{root}" stands for the test's folder
    const char* TargetText;  // the file it leads to before the save; nullptr: none
    const char* Written;     // where the new text lands; nullptr: the save fails
};
std::ostream& operator<<(std::ostream& out, const LinkCase& c) { return out << c.Name; }

const LinkCase Links[] = {
    {"Absolute", "{root}/dotfiles/settings.ini", "[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n",
     "{root}/dotfiles/settings.ini"},
    {"Relative", "../dotfiles/settings.ini", "[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n",
     "{root}/dotfiles/settings.ini"},
    {"ThroughASecondLink", "{root}/dotfiles/second", "[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n",
     "{root}/dotfiles/settings.ini"},
    {"ToAFileNotYetThere", "{root}/dotfiles/settings.ini", nullptr, "{root}/dotfiles/settings.ini"},
    {"ToAnUnusableFile", "{root}/dotfiles/settings.ini", "this is not a setting\n",
     "{root}/dotfiles/settings.ini"},
    {"IntoAFolderNobodyMayWrite", "/sys/prism-chorus-settings.ini", nullptr, nullptr},
    {"BelowAPlainFile", "{root}/dotfiles/settings.ini/settings.ini", nullptr, nullptr},
    {"ToItself", "settings.ini", nullptr, nullptr},
};

class SettingsLink : public FileStore, public testing::WithParamInterface<LinkCase> {
protected:
    std::string WithRoot(std::string text) const {
        const std::size_t at = text.find("{root}");
        return at == std::string::npos ? text : text.replace(at, 6, Root);
    }
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(SettingsLink, IsWrittenThroughAndStays) {
    const LinkCase& c = GetParam();
    const std::string dotfiles = Root + "/dotfiles";
    const std::string target = dotfiles + "/settings.ini";
    fs::create_directory(Folder);
    fs::create_directory(dotfiles);
    ASSERT_EQ(symlink("settings.ini", (dotfiles + "/second").c_str()), 0);
    if (c.TargetText) WriteWhole(target, c.TargetText);
    if (std::string(c.Name) == "BelowAPlainFile") WriteWhole(target, "a plain file");
    const std::string leads = WithRoot(c.Leads);
    ASSERT_EQ(symlink(leads.c_str(), File.c_str()), 0);

    const StoreResult saved = Save("0");
    // The link is still the same link.
    std::error_code error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File))) << "the link was replaced";
    EXPECT_EQ(fs::read_symlink(File, error).string(), leads);
    EXPECT_EQ(Entries(Folder), std::vector<std::string>{"settings.ini"});

    if (c.Written == nullptr) {
        EXPECT_EQ(saved, StoreResult::Failed);
        EXPECT_FALSE(Posix::LastStoreError().empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status("/sys/prism-chorus-settings.ini")));
        return;
    }
    ASSERT_EQ(saved, StoreResult::Ok) << Posix::LastStoreError();
    const std::string written = WithRoot(c.Written);
    // The temporary file was made beside the file the link leads to, and renamed over it.
    const fs::path from = FileFaults::LastRenameFrom;
    EXPECT_EQ(fs::weakly_canonical(FileFaults::LastRenameTo), fs::path(written));
    EXPECT_EQ(fs::weakly_canonical(from.parent_path()), fs::path(written).parent_path());
    EXPECT_TRUE(Posix::IsTemporaryName(from.filename(), "settings.ini")) << from;
    // A file that was there and usable has the top key through the section; a new or an
    // unusable one gets both lines.
    const bool usable = c.TargetText && std::string(c.TargetText).rfind("[", 0) == 0;
    EXPECT_EQ(ReadWhole(written), (usable ? "" : "[Software\\Brightloom]\n") + Head + "Color=sz:0\n");
    std::vector<std::string> expected{"second", "settings.ini"};
    if (c.TargetText && !usable) expected.push_back("settings.ini.bad");
    EXPECT_EQ(Entries(dotfiles), expected) << "a temporary file stayed, or the file went elsewhere";
    if (c.TargetText && !usable) {
        EXPECT_EQ(ReadWhole(target + ".bad"), c.TargetText);
    }

    // What was saved reads back through the link.
    StoredValue value;
    ASSERT_EQ(Platform::StoreQueryValue(SectionPath, "Color", value), StoreResult::Ok);
    EXPECT_EQ(value.Data, Bytes("0\0"));
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsLink, testing::ValuesIn(Links),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
