// Opening an address with the desktop's handler: xdg-open, started directly (never through a
// shell, so the address is one argument whatever it holds) and reaped when it ends.
#include "PosixShell.h"

#include "platform/Platform.h"

#include <cerrno>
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
    pid_t child = 0;
    // Without xdg-open this fails, and there is nothing else to open the address with.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) == 0)
        Posix::Children().push_back(child);
}

}  // namespace Platform
