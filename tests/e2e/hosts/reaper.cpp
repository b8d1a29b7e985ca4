// Runs a host (a screen-saver daemon, a locker) as a child subreaper, so that the savers it
// starts come back to us when their parent is gone, and records how each process below it
// ended: one line "PID exit CODE" or "PID signal NUMBER" in REPORT, as it happens.
//   reaper REPORT COMMAND [ARGUMENT...]
// SIGTERM and SIGINT are passed on to COMMAND; the reaper ends when nothing is left below it.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t child = 0;

void PassOn(int signal) {
    if (child > 0) kill(child, signal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: reaper REPORT COMMAND [ARGUMENT...]\n");
        return 2;
    }
    std::FILE* report = std::fopen(argv[1], "a");
    if (!report || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("reaper");
        return 1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("reaper: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror("reaper: exec");
        _exit(127);
    }
    child = pid;
    struct sigaction action {};
    action.sa_handler = PassOn;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            break;  // ECHILD: nothing left below us
        }
        if (WIFEXITED(status)) std::fprintf(report, "%d exit %d\n", static_cast<int>(done), WEXITSTATUS(status));
        else if (WIFSIGNALED(status)) std::fprintf(report, "%d signal %d\n", static_cast<int>(done), WTERMSIG(status));
        std::fflush(report);
    }
    return 0;
}
