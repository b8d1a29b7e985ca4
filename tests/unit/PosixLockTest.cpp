// The single-instance lock of the Linux program (posix/PosixLock): one holder at a time among
// processes of this user, freed when the holder dies, and out of reach of other users: what
// they put in the shared temporary folder, or a runtime folder that is not private, changes
// nothing. Processes contend for real (fork).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// What one CreateNamedLock call gave.
enum Outcome : char { Held = 'H', Taken = 'T', NoLock = 'N' };

Outcome TryLock(const std::string& name) {
    bool alreadyExists = false;
    const bool made = Platform::CreateNamedLock(name, alreadyExists);
    if (alreadyExists) return Taken;
    return made ? Held : NoLock;
}

// A child process that takes the lock, reports the outcome and then keeps it until it is
// killed.
class Contender {
public:
    explicit Contender(const std::string& name, int startFd = -1) {
        int report[2];
        if (pipe(report) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            char go;
            if (startFd >= 0 && read(startFd, &go, 1) != 1) _exit(2);  // all start together
            const char outcome = TryLock(name);
            if (write(report[1], &outcome, 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(report[1]);
        report_ = report[0];
    }
    ~Contender() {
        Kill();
        close(report_);
    }
    Outcome Result() {
        char outcome = 0;
        return read(report_, &outcome, 1) == 1 ? static_cast<Outcome>(outcome) : NoLock;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
};

class PosixLock : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::string pattern = (fs::temp_directory_path() / "prism-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        Root = pattern;
        Runtime = Root + "/run";
        Shared = Root + "/tmp";
        ASSERT_EQ(mkdir(Runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(Shared.c_str(), 0777), 0);
        ASSERT_EQ(chmod(Shared.c_str(), 01777), 0);  // like /tmp
        setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
        setenv("HOME", (Root + "/home").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        setenv("TMPDIR", Shared.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Root, ec);
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    // Where the lock lived in the shared temporary folder when no runtime folder was set.
    std::string SharedLockPath(const std::string& name) const {
        return Shared + "/prism-chorus-" + std::to_string(getuid()) + "." + name + ".lock";
    }

    std::string Root, Runtime, Shared;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Four processes start at the same moment: one holds the lock, the three others see it taken.
TEST_F(PosixLock, OneHolderAmongContendingProcesses) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::unique_ptr<Contender>> contenders;
    for (int i = 0; i < 4; ++i) contenders.push_back(std::make_unique<Contender>("Race", start[0]));
    ASSERT_EQ(write(start[1], "GGGG", 4), 4);  // one write: every child goes at once
    close(start[0]);
    close(start[1]);
    int held = 0, taken = 0;
    for (auto& contender : contenders) {
        const Outcome outcome = contender->Result();
        held += outcome == Held;
        taken += outcome == Taken;
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(taken, 3);
}

// The kernel frees the lock with its holder, however it dies; this process then takes it, and
// a second call here finds it taken, as a second CreateMutex of a living mutex does.
TEST_F(PosixLock, FreedWhenTheHolderIsKilled) {
    Contender holder("Preview");
    ASSERT_EQ(holder.Result(), Held);
    EXPECT_EQ(TryLock("Preview"), Taken);
    EXPECT_EQ(TryLock("OtherName"), Held);
    holder.Kill();
    EXPECT_EQ(TryLock("Preview"), Held);
    EXPECT_EQ(TryLock("Preview"), Taken);
}

// Without a runtime folder the lock used to live in the shared temporary folder, where
// anyone could put something at its path first and so switch the one-preview rule off. Such
// things are now never looked at: the lock still works, and nothing is followed.
enum class Planted { Link, Folder, Pipe, OtherUsersFile };
struct PlantCase {
    const char* Name;
    Planted What;
};
std::ostream& operator<<(std::ostream& out, const PlantCase& c) { return out << c.Name; }

class SharedTempPlanted : public PosixLock, public testing::WithParamInterface<PlantCase> {};

TEST_P(SharedTempPlanted, CannotBlockOrFakeTheLock) {
    if (GetParam().What == Planted::OtherUsersFile && geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string path = SharedLockPath("Preview");
    const std::string target = Root + "/victim";
    std::ofstream(target) << "untouched";
    switch (GetParam().What) {
    case Planted::Link: ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); break;
    case Planted::Folder: ASSERT_EQ(mkdir(path.c_str(), 0777), 0); break;
    case Planted::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
    case Planted::OtherUsersFile:
        std::ofstream(path) << "";
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        break;
    }
    Contender holder("Preview");
    ASSERT_EQ(holder.Result(), Held);
    EXPECT_EQ(TryLock("Preview"), Taken);
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "untouched");
}

INSTANTIATE_TEST_SUITE_P(Things, SharedTempPlanted,
                         testing::Values(PlantCase{"Symlink", Planted::Link},
                                         PlantCase{"Directory", Planted::Folder},
                                         PlantCase{"Fifo", Planted::Pipe},
                                         PlantCase{"OtherUsersFile", Planted::OtherUsersFile}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A runtime folder others may write into, or that belongs to someone else, is not ours: the
// lock goes to the private cache folder instead and leaves nothing there.
TEST_F(PosixLock, RuntimeFolderThatIsNotPrivateIsNotUsed) {
    ASSERT_EQ(chmod(Runtime.c_str(), 0777), 0);
    Contender holder("Preview");
    ASSERT_EQ(holder.Result(), Held);
    EXPECT_EQ(TryLock("Preview"), Taken);
    EXPECT_TRUE(fs::is_empty(Runtime));
    struct stat info {};
    ASSERT_EQ(stat((Root + "/home/.cache/prism-chorus").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Only this user (or root) can put anything into the private runtime folder. Something that
// is not our lock file at the lock's path makes the lock fail rather than be followed; the
// program then shows its preview (see PosixLock.cpp).
TEST_F(PosixLock, ForeignThingInThePrivateFolderFailsTheLock) {
    const std::string target = Root + "/victim";
    std::ofstream(target) << "untouched";
    ASSERT_EQ(symlink(target.c_str(), (Runtime + "/prism-chorus.Preview.lock").c_str()), 0);
    EXPECT_EQ(TryLock("Preview"), NoLock);
    ASSERT_EQ(mkfifo((Runtime + "/prism-chorus.Other.lock").c_str(), 0600), 0);
    EXPECT_EQ(TryLock("Other"), NoLock);
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "untouched");
}

// With no private folder at all (no runtime folder, no home) there is no lock to be had.
TEST_F(PosixLock, NoPrivateFolderNoLock) {
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("HOME");
    EXPECT_EQ(TryLock("Preview"), NoLock);
    EXPECT_TRUE(fs::is_empty(Shared));
}

}  // namespace
