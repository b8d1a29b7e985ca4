// One round of the signal hardening run: starts a program, sends one signal after a delay and
// times how the program ends. The signal goes to the program, or with --at PID to another
// process (the X server, to take the display away). A delay of 0 means the very first
// instruction: the signal is raised, blocked, before exec and waits for the program's handlers.
// The program writes to stderr only; stdout carries one line, "OUTCOME VALUE MS PHASE":
//   OUTCOME  exit | signal (how it ended after the signal), early-exit | early-signal (it ended
//            before the signal was sent), stuck (still running 10 s after the signal; killed)
//   MS       milliseconds from the signal to the end
//   PHASE    pending (raised before exec), caught (the program had its handler when the signal
//            was sent), premain (it had none yet: still in the loader), server (sent with --at)
//   signal_round [--at PID] TERM|INT|HUP|KILL DELAY_MS PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int SignalNumber(const char* name) {
    if (std::strcmp(name, "TERM") == 0) return SIGTERM;
    if (std::strcmp(name, "INT") == 0) return SIGINT;
    if (std::strcmp(name, "HUP") == 0) return SIGHUP;
    if (std::strcmp(name, "KILL") == 0) return SIGKILL;
    return 0;
}

// Whether the process has a handler of its own for the signal right now (SigCgt in its status).
bool Catches(pid_t pid, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (mask >> (number - 1)) & 1;
        }
    return false;
}

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void Report(const char* outcome, int value, long long ms, const char* phase) {
    std::printf("%s %d %lld %s\n", outcome, value, ms, phase);
}

// Reports how a finished child ended; prefix "early-" when it ended before the signal.
void ReportStatus(int status, bool early, long long ms, const char* phase) {
    const bool exited = WIFEXITED(status);
    const std::string outcome = std::string(early ? "early-" : "") + (exited ? "exit" : "signal");
    Report(outcome.c_str(), exited ? WEXITSTATUS(status) : WTERMSIG(status), ms, phase);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    pid_t at = 0;
    if (argc > 2 && std::strcmp(argv[1], "--at") == 0) {
        at = static_cast<pid_t>(std::atol(argv[2]));
        first = 3;
    }
    if (argc < first + 3 || SignalNumber(argv[first]) == 0 || at < 0) {
        std::fprintf(stderr, "usage: signal_round [--at PID] TERM|INT|HUP|KILL DELAY_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int number = SignalNumber(argv[first]);
    const long delay = std::atol(argv[first + 1]);
    char** program = argv + first + 2;
    const bool pending = delay == 0 && at == 0;

    // The pipe closes on exec: reading its end tells that the program itself now runs.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) {
        std::perror("signal_round: pipe");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("signal_round: fork");
        return 1;
    }
    if (child == 0) {
        close(started[0]);
        dup2(STDERR_FILENO, STDOUT_FILENO);  // our stdout carries only the report
        if (pending) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, number);
            sigprocmask(SIG_BLOCK, &set, nullptr);
            raise(number);
        }
        execvp(program[0], program);
        std::perror("signal_round: exec");
        _exit(127);
    }
    close(started[1]);
    char byte;
    while (read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    const Clock::time_point execed = Clock::now();

    int status = 0;
    const char* phase = at != 0 ? "server" : "pending";
    if (!pending) {
        const Clock::time_point due = execed + std::chrono::milliseconds(delay);
        while (Clock::now() < due) {
            if (waitpid(child, &status, WNOHANG) == child) {
                ReportStatus(status, true, -MsSince(due), phase);
                return 0;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(1)));
        }
        if (at == 0) phase = Catches(child, number) ? "caught" : "premain";
        kill(at != 0 ? at : child, number);
    }
    const Clock::time_point sent = Clock::now();
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (MsSince(sent) >= 10000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            Report("stuck", 0, MsSince(sent), phase);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReportStatus(status, false, MsSince(sent), phase);
    return 0;
}
