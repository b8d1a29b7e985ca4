// Which display system a Linux run tries, in order: Wayland where the session offers it and the
// mode can run there, X11 otherwise; --backend allows one only. Plain C++ on the command line
// and the environment, so the unit tests check every combination.
#pragma once

#include "platform/posix/hosts/HostArguments.h"

#include <vector>

namespace DisplayChoice {

enum class System { X11, Wayland };

// What the session offers: each is the variable's value, nullptr when it is unset.
struct Session {
    const char* WaylandDisplay = nullptr;  // $WAYLAND_DISPLAY
    const char* WaylandSocket = nullptr;   // $WAYLAND_SOCKET: a connection handed to us
    const char* XScreensaverWindow = nullptr;
};

// The systems to try, best first; main takes the first that starts. Empty never: a run with
// nothing offered still tries X11, which then says that it found no display.
std::vector<System> Candidates(const HostArguments::Invocation& run, const Session& session);

// The program's mode as its first argument gives it: 'S' (saver), 'P' (preview), 'A'
// (password), 'C' (the settings dialog, also for anything unknown).
char ModeOf(const HostArguments::Invocation& run);

}  // namespace DisplayChoice
