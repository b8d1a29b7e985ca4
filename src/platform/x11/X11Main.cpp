// Starting the X11 backend: the display is opened, a host's window (--root, --window-id) is
// found, and the program runs; a hosted run that the host reset runs again.
#include "X11Internal.h"
#include "framework/Startup.h"
#include "platform/linux/DisplayStart.h"

#include <cstdio>

namespace X11Backend {

bool Start(const HostArguments::Invocation& run, std::string& error) {
    // X's libraries are loaded only for a run on X; without them main tries the next system.
    if (!LoadXlib(error)) {
        error = "cannot use X11: " + error;
        return false;
    }
    if (!OpenConnection()) {
        error = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    return !run.Hosted || HostIn(run.Window, error);
}

int Run() {
    int exitCode = 0;
    do exitCode = ApplicationMain();
    while (TakeRestart());
    return exitCode;
}

}  // namespace X11Backend
