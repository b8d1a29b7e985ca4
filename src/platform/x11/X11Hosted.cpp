// A run inside a screen-saver host's window (--root, --window-id). The host owns the screen
// and the input: the saver's window is a plain child of the host's window, sized from it, and
// nothing here grabs, raises, focuses or hides anything. A new size of the host's window is
// given to the saver's window, which builds its picture anew for it; xsecurelock's reset signal
// ends the run and main starts the flight again; the host's window going away ends it for good.
#include "X11Internal.h"
#include "platform/posix/PosixSignals.h"

#include "platform/Messages.h"

#include <algorithm>
#include <cstdio>

namespace X11Backend {
namespace {

Window host = 0;
// The host's size that the picture is built for: read once, at the first question after the
// run began or the host changed, so that width and height come from one reading, and every
// ConfigureNotify since is held against that reading. Reading the size afresh for each
// question let a resize between the width's and the height's reading pass unseen: the second
// reading already matched the event, while the picture kept the old width.
int runWidth = 0, runHeight = 0;
bool sizeRead = false;
bool restartWanted = false;

bool Exists(Window window) {
    ErrorTrap trap;
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(Dpy(), window, &attributes);
    return !trap.Failed() && status != 0;
}

}  // namespace

bool HostIn(unsigned long window, std::string& error) {
    const Window named = window != 0 ? static_cast<Window>(window) : Root();
    {
        ErrorTrap trap;
        XWindowAttributes attributes{};
        const bool found = XGetWindowAttributes(Dpy(), named, &attributes) != 0;
        // The host resizes its window with the screen, a preview with its dialog: follow it.
        // The watch comes before the size is first read (HostSize), so every change after
        // that reading sends an event.
        if (found) XSelectInput(Dpy(), named, StructureNotifyMask);
        if (!found || trap.Failed()) {
            char text[64];
            std::snprintf(text, sizeof text, "there is no window 0x%lx on this display", window);
            error = text;
            return false;
        }
    }
    host = named;
    Posix::CatchResetSignal();
    return true;
}

Window HostWindow() { return host; }

bool HostSize(int& width, int& height) {
    if (!sizeRead) {
        ErrorTrap trap;
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!XGetGeometry(Dpy(), host, &root, &x, &y, &w, &h, &border, &depth) || trap.Failed()) return false;
        runWidth = static_cast<int>(w);
        runHeight = static_cast<int>(h);
        sizeRead = true;
    }
    width = runWidth;
    height = runHeight;
    return true;
}

void FollowHost(const XConfigureEvent& event) {
    // Before the first reading there is nothing to compare: that reading will be the new size.
    if (host == 0 || !sizeRead || event.window != host || (event.width == runWidth && event.height == runHeight))
        return;
    // The event is the new reading, width and height together.
    runWidth = event.width;
    runHeight = event.height;
    for (auto& [window, info] : Windows()) {
        if (!info.Hosted || !info.Target) continue;
        // Ours follows at once, black; the saver then builds its band for the new size.
        info.Width = runWidth;
        info.Height = runHeight;
        XResizeWindow(Dpy(), window, static_cast<unsigned>(std::max(1, runWidth)), static_cast<unsigned>(std::max(1, runHeight)));
        XClearWindow(Dpy(), window);
        Deliver(window, WM_SIZE, 0, static_cast<std::intptr_t>((runHeight & 0xFFFF) << 16 | (runWidth & 0xFFFF)));
        return;
    }
}

void UntrappedError(const XErrorEvent& error) {
    if (host != 0 && error.resourceid == host && (error.error_code == BadWindow || error.error_code == BadDrawable))
        Posix::RequestTermination();
}

void RestartHostedRun() {
    if (host == 0 || restartWanted) return;
    restartWanted = true;
    CloseOutermostWindows();
}

bool TakeRestart() {
    const bool again = restartWanted && !Posix::TerminationSeen() && Exists(host);
    restartWanted = false;
    if (again) DropPostedMessages();
    return again;
}

}  // namespace X11Backend
