// Signals. SIGTERM, SIGINT and SIGHUP ask the run to end, which it does through a normal close
// and exit 0; SIGUSR1 restarts a hosted run (xsecurelock's reset); SIGCHLD reaps the programs
// we started; SIGPIPE is ignored, so a lost display connection ends the run through the
// backend's own error path. The handlers only set a flag and write to a pipe that the message
// loop polls beside the display connection.
#include "PosixSignals.h"
#include "PosixShell.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace Posix {
namespace {

int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t childSignal = 0;
volatile std::sig_atomic_t resetSignal = 0;
bool terminationPending = false;
bool terminationSeen = false;
bool resetPending = false;

void Wake() {
    int saved = errno;
    if (wakePipe[1] >= 0) {
        ssize_t written = write(wakePipe[1], "!", 1);
        (void)written;  // a full pipe already wakes the loop
    }
    errno = saved;
}

void OnTermination(int) {
    terminationSignal = 1;
    Wake();
}

void OnChild(int) {
    childSignal = 1;
    Wake();
}

void OnReset(int) {
    resetSignal = 1;
    Wake();
}

void Catch(int number, void (*handler)(int), int flags) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    action.sa_handler = handler;
    sigaction(number, &action, nullptr);
}

// A signal that the starting process left blocked would never reach its handler; one sent
// before the handlers existed is waiting there and arrives now.
void Unblock(int number) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void CatchSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    std::signal(SIGPIPE, SIG_IGN);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        // SIGINT and SIGHUP that arrive ignored stay ignored: whoever started us asked for
        // that (nohup; a shell's background job for SIGINT).
        struct sigaction before {};
        sigaction(number, nullptr, &before);
        if (number != SIGTERM && before.sa_handler == SIG_IGN) continue;
        Catch(number, OnTermination, SA_RESTART);
        Unblock(number);
    }
    Catch(SIGCHLD, OnChild, SA_RESTART | SA_NOCLDSTOP);
    Unblock(SIGCHLD);
}

void CatchResetSignal() {
    Catch(SIGUSR1, OnReset, SA_RESTART);
    Unblock(SIGUSR1);
}

int WakeFd() { return wakePipe[0]; }

void TakeSignals() {
    if (childSignal) {
        childSignal = 0;
        Posix::ReapChildren();
    }
    if (terminationSignal) {
        terminationSignal = 0;
        terminationPending = terminationSeen = true;
    }
    if (resetSignal) {
        resetSignal = 0;
        resetPending = true;
    }
}

bool DrainWakeups() {
    char buffer[64];
    if (wakePipe[0] >= 0)
        while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
    TakeSignals();
    return terminationPending;
}

void RequestTermination() { terminationPending = terminationSeen = true; }

bool TakeTermination() {
    const bool pending = terminationPending;
    terminationPending = false;
    return pending;
}

bool TerminationSeen() { return terminationSeen; }

bool TakeReset() {
    const bool pending = resetPending;
    resetPending = false;
    return pending;
}

}  // namespace Posix
