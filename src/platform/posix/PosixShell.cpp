// Opening an address with the desktop's handler: xdg-open, started directly (never through a
// shell, so the address is one argument whatever it holds) and reaped when it ends. It starts
// with the signal settings a program expects: SIGPIPE, which we ignore, and the signals we
// catch at their defaults, and nothing blocked. Signals ignored by whoever started us (nohup)
// stay ignored for it too.
#include "PosixShell.h"

#include "platform/Platform.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace Posix {
namespace {

std::vector<pid_t>& Children() {
    static auto* children = new std::vector<pid_t>;
    return *children;
}

}  // namespace

void ReapChildren() {
    auto& children = Children();
    for (auto child = children.begin(); child != children.end();) {
        int status = 0;
        pid_t done = waitpid(*child, &status, WNOHANG);
        if (done == *child || (done < 0 && errno == ECHILD)) child = children.erase(child);
        else ++child;
    }
}

}  // namespace Posix

namespace Platform {

void ShellOpen(Handle, const std::string& verb, const std::string& file) {
    if (!verb.empty() && strcasecmp(verb.c_str(), "open") != 0) return;
    std::string address = file;
    if (address.size() >= 4 && strncasecmp(address.c_str(), "URL:", 4) == 0) address.erase(0, 4);
    if (address.empty()) return;
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigemptyset(&none);
    sigaddset(&defaults, SIGPIPE);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGUSR1}) {
        struct sigaction now {};
        if (sigaction(number, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
            sigaddset(&defaults, number);
    }
    posix_spawnattr_t settings;
    if (posix_spawnattr_init(&settings) != 0) return;
    pid_t child = 0;
    // Without xdg-open this fails, and there is nothing else to open the address with.
    if (posix_spawnattr_setsigdefault(&settings, &defaults) == 0 &&
        posix_spawnattr_setsigmask(&settings, &none) == 0 &&
        posix_spawnattr_setflags(&settings, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0 &&
        posix_spawnp(&child, program, nullptr, &settings, argv, environ) == 0)
        Posix::Children().push_back(child);
    posix_spawnattr_destroy(&settings);
}

}  // namespace Platform
