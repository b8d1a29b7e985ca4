// The idle watcher's loop (platform/idle/IdleLoop.cpp) with a fake idle source: the real loop
// runs in a child process of the test, with the real signal handling, and starts a real
// program (a shell script) as its saver. The fake source reads one command a byte from a pipe
// ('i' idle, 'h'/'u' inhibit on and off; the pipe's end is a lost session) and answers each
// one, once the loop is back at its poll, on a second pipe: so the test knows the loop has
// done all it will do about a command before it looks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/idle/IdleLoop.h"
#include "platform/posix/PosixSignals.h"

namespace {

class FakeSource : public Idle::Source {
public:
    FakeSource(int commands, int answers) : commands_(commands), answers_(answers) {}
    const char* Name() const override { return "fake"; }
    int Descriptor() const override { return commands_; }
    short Prepare() override {
        if (done_ != 0) {
            const ssize_t put = write(answers_, &done_, 1);
            (void)put;
            done_ = 0;
        }
        return POLLIN;
    }
    Idle::News Dispatch(short found) override {
        if ((found & (POLLIN | POLLHUP)) == 0) return Idle::News::Nothing;
        char command = 0;
        if (read(commands_, &command, 1) != 1) return Idle::News::Lost;
        done_ = command;
        if (command == 'h') inhibited_ = true;
        if (command == 'u') inhibited_ = false;
        return command == 'i' ? Idle::News::Idle : Idle::News::Nothing;
    }
    bool Inhibited() override { return inhibited_; }

private:
    int commands_, answers_;
    char done_ = 0;
    bool inhibited_ = false;
};

// Polls until the condition holds; the limit only keeps a broken loop from hanging the test.
template <typename Condition>
bool WaitFor(Condition condition, int limitMs = 5000) {
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

// The live (not zombie) and zombie children of a process, from /proc.
struct Children {
    std::vector<pid_t> Live, Zombies;
};
Children ChildrenOf(pid_t parent) {
    Children children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        // Plain reads: a process may end while its file is read.
        const int fd = open(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        if (got <= 0) continue;
        const std::string stat(buffer, static_cast<std::size_t>(got));
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos || end + 2 > stat.size()) continue;
        std::istringstream rest(stat.substr(end + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent) continue;
        (state == 'Z' ? children.Zombies : children.Live).push_back(pid);
    }
    closedir(proc);
    return children;
}

class IdleLoop : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/prism-idle-loop-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        log_ = folder_ + "/saver.log";
    }
    void TearDown() override {
        // The watcher leads a process group of its own: its savers, and what a crashed saver
        // left behind, go with it.
        if (watcher_ > 0) {
            kill(-watcher_, SIGKILL);
            waitpid(watcher_, nullptr, 0);
        }
        for (const pid_t group : groups_) kill(-group, SIGKILL);
        std::remove(log_.c_str());
        rmdir(folder_.c_str());
    }

    // The watcher, in a child process of its own, with a saver that logs its start and a
    // SIGTERM, and otherwise waits.
    void StartWatcher() {
        int commands[2], answers[2];
        ASSERT_EQ(pipe2(commands, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(answers, O_CLOEXEC), 0);
        watcher_ = fork();
        ASSERT_GE(watcher_, 0);
        if (watcher_ == 0) {
            setpgid(0, 0);
            close(commands[1]);
            close(answers[0]);
            // As from a terminal: a test run in a background job would have SIGINT ignored,
            // and the watcher keeps an ignored SIGINT or SIGHUP ignored.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
            Posix::CatchSignals();
            FakeSource source(commands[0], answers[1]);
            const Idle::Command saver = {
                "/bin/sh",
                {"saver", "-c", "echo start $$ >>\"$0\"; trap 'echo term $$ >>\"$0\"; kill $!; exit 0' TERM; sleep 100 >/dev/null 2>&1 & wait",
                 log_}};
            _exit(Idle::Watch(source, saver, Posix::WakeFd()));
        }
        setpgid(watcher_, watcher_);
        groups_.push_back(watcher_);
        close(commands[0]);
        close(answers[1]);
        commands_ = commands[1];
        answers_ = answers[0];
    }

    // Sends a command and waits until the loop has handled it and is back at its poll.
    void Send(char command) {
        ASSERT_EQ(write(commands_, &command, 1), 1);
        char answer = 0;
        do {
            pollfd wait {answers_, POLLIN, 0};
            ASSERT_EQ(poll(&wait, 1, 5000), 1) << "the loop did not come back to its poll after '" << command << "'";
            ASSERT_EQ(read(answers_, &answer, 1), 1) << "the watcher ended";
        } while (answer != command);
    }

    // The watcher's one running saver, once it has logged its start; 0 when there is none.
    pid_t RunningSaver() {
        const Children children = ChildrenOf(watcher_);
        EXPECT_LE(children.Live.size(), 1u) << "more than one saver at a time";
        if (children.Live.empty()) return 0;
        const pid_t saver = children.Live[0];
        savers_.push_back(saver);
        EXPECT_TRUE(WaitFor([&] { return Log().find("start " + std::to_string(saver)) != std::string::npos; }))
            << "the saver did not start: " << Log();
        return saver;
    }

    std::string Log() const {
        std::ifstream file(log_);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    bool WatcherRunning() const { return waitpid(watcher_, nullptr, WNOHANG) == 0; }

    // Waits for the watcher's end; its exit code, or -1 for a death by signal.
    int WatcherExit() {
        int status = 0;
        EXPECT_TRUE(WaitFor([&] { return waitpid(watcher_, &status, WNOHANG) == watcher_; })) << "the watcher did not end";
        watcher_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string folder_, log_;
    pid_t watcher_ = 0;
    int commands_ = -1, answers_ = -1;
    std::vector<pid_t> savers_, groups_;
};

TEST_F(IdleLoop, EachIdleTimeStartsOneSaverWhileNoneRuns) {
    StartWatcher();
    Send('p');
    EXPECT_EQ(RunningSaver(), 0) << "a saver started before any idle time";
    Send('i');
    const pid_t first = RunningSaver();
    ASSERT_NE(first, 0) << "an idle time started no saver";
    Send('i');
    Send('i');
    EXPECT_EQ(RunningSaver(), first) << "an idle time while the saver runs started another";

    // The saver ends as it does on a key: the watcher reaps it and waits for the next idle time.
    kill(first, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return ChildrenOf(watcher_).Live.empty() && ChildrenOf(watcher_).Zombies.empty(); }))
        << "the ended saver was not reaped";
    EXPECT_TRUE(WatcherRunning());
    Send('i');
    const pid_t second = RunningSaver();
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
}

TEST_F(IdleLoop, ASaverThatCrashesLeavesTheWatcherWaiting) {
    StartWatcher();
    for (const int crash : {SIGSEGV, SIGKILL, SIGABRT}) {
        Send('i');
        const pid_t saver = RunningSaver();
        ASSERT_NE(saver, 0);
        kill(saver, crash);
        EXPECT_TRUE(WaitFor([&] { return ChildrenOf(watcher_).Live.empty() && ChildrenOf(watcher_).Zombies.empty(); }))
            << "the crashed saver was not reaped (signal " << crash << ")";
        ASSERT_TRUE(WatcherRunning()) << "a saver's crash (signal " << crash << ") ended the watcher";
    }
    Send('i');
    EXPECT_NE(RunningSaver(), 0) << "no saver after the crashed ones";
}

TEST_F(IdleLoop, AnInhibitedSessionStartsNoSaver) {
    StartWatcher();
    Send('h');
    Send('i');
    EXPECT_EQ(RunningSaver(), 0) << "a saver started while idle was inhibited";
    Send('u');
    Send('i');
    EXPECT_NE(RunningSaver(), 0) << "no saver once the inhibition was gone";
}

// SIGTERM, SIGINT and SIGHUP, and a lost session: the saver gets SIGTERM and is reaped, and
// the watcher ends with 0.
TEST_F(IdleLoop, ASignalOrALostSessionEndsTheWatcherAndItsSaverWith0) {
    for (const int ending : {SIGTERM, SIGINT, SIGHUP, 0}) {
        SCOPED_TRACE(ending == 0 ? std::string("lost session") : std::string(strsignal(ending)));
        StartWatcher();
        Send('i');
        const pid_t saver = RunningSaver();
        ASSERT_NE(saver, 0);
        if (ending != 0) kill(watcher_, ending);
        else close(commands_);
        EXPECT_EQ(WatcherExit(), 0);
        EXPECT_NE(Log().find("term " + std::to_string(saver)), std::string::npos) << "the saver got no SIGTERM: " << Log();
        EXPECT_TRUE(ChildrenOf(getpid()).Zombies.empty());
        EXPECT_EQ(kill(saver, 0), -1) << "the saver outlived its watcher";
        if (ending != 0) close(commands_);
        close(answers_);
    }
}

}  // namespace
