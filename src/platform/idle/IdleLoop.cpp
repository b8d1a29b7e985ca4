// The idle watcher's loop. It sleeps in poll() on two descriptors, the session's and the
// signal pipe, with no timeout: while the session is in use and while the saver runs it never
// wakes on its own. A saver is a child process; its end, however it came (a key, a crash, a
// kill), only sends the watcher back to waiting.
#include "IdleLoop.h"

#include "platform/posix/PosixSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Idle {
namespace {

// The saver gets the signals as a program started from a terminal has them: the watcher's
// handlers go with exec by themselves, but its ignored SIGPIPE would stay ignored.
pid_t StartSaver(const Command& saver) {
    std::vector<char*> argv;
    for (const std::string& word : saver.Arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    const int failed = posix_spawn(&child, saver.Path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        std::fprintf(stderr, "prism-chorus: cannot start the saver: %s\n", std::strerror(failed));
        return -1;
    }
    return child;
}

// Whether the saver has ended; says so when it did not end as a saver should.
bool Ended(pid_t child) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0) return false;
    if (done == child && WIFSIGNALED(status))
        std::fprintf(stderr, "prism-chorus: the saver was ended by signal %d; waiting for the next idle time\n",
                     WTERMSIG(status));
    else if (done == child && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "prism-chorus: the saver ended with %d; waiting for the next idle time\n",
                     WEXITSTATUS(status));
    return true;
}

long long NowMs() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// On the way out: the saver is asked to end as any host asks it, and waited for. One that has
// not ended after a few seconds is killed, so that the watcher's own end is never held up.
void EndSaver(pid_t child, int wakeFd) {
    kill(child, SIGTERM);
    const long long killAt = NowMs() + 3000;
    bool killed = false;
    while (!Ended(child)) {
        if (!killed && NowMs() >= killAt) {
            kill(child, SIGKILL);
            killed = true;
        }
        // SIGCHLD writes to the pipe; the timeout only bounds the wait for a saver that hangs.
        pollfd wake {wakeFd, POLLIN, 0};
        poll(&wake, 1, 100);
        Posix::DrainWakeups();
    }
}

}  // namespace

int Watch(Source& source, const Command& saver, int wakeFd) {
    pid_t child = 0;
    for (;;) {
        const short wanted = source.Prepare();
        if (wanted < 0) break;
        pollfd descriptors[2] = {{wakeFd, POLLIN, 0}, {source.Descriptor(), wanted, 0}};
        if (poll(descriptors, 2, -1) < 0) descriptors[1].revents = 0;  // EINTR: a signal, seen below
        const News news = source.Dispatch(descriptors[1].revents);
        const bool terminate = Posix::DrainWakeups();
        if (child > 0 && Ended(child)) child = 0;
        if (terminate || news == News::Lost) break;
        if (news == News::Idle && child == 0 && !source.Inhibited()) {
            child = StartSaver(saver);
            if (child < 0) child = 0;
        }
    }
    if (child > 0) EndSaver(child, wakeFd);
    return 0;
}

}  // namespace Idle
