// Starts a program with a signal already waiting for it: the signal is blocked and raised
// here, and both the block and the waiting signal outlive exec. A program that takes its
// signals from the start of main sees it at once; then this prints how the program ended,
// "exit CODE" or "signal NUMBER", and exits 0. One that still runs after 5 s is killed and
// reported as "still running".
//   signal_start TERM|INT|HUP PROGRAM [ARGUMENT...]
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: signal_start TERM|INT|HUP PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    int number = 0;
    if (std::strcmp(argv[1], "TERM") == 0) number = SIGTERM;
    else if (std::strcmp(argv[1], "INT") == 0) number = SIGINT;
    else if (std::strcmp(argv[1], "HUP") == 0) number = SIGHUP;
    if (number == 0) {
        std::fprintf(stderr, "signal_start: no signal %s\n", argv[1]);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("signal_start: fork");
        return 1;
    }
    if (child == 0) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, number);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        raise(number);
        execvp(argv[2], argv + 2);
        std::perror("signal_start: exec");
        _exit(127);
    }
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 5000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::printf("still running\n");
            return 0;
        }
        usleep(10000);
    }
    if (WIFEXITED(status)) std::printf("exit %d\n", WEXITSTATUS(status));
    else std::printf("signal %d\n", WTERMSIG(status));
    return 0;
}
