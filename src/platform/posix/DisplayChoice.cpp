// The choice of display system. The saver, the dialog and its boxes run natively on Wayland; a
// preview draws into another program's X window, so it stays on X11 (XWayland) unless
// --backend says otherwise.
#include "DisplayChoice.h"

namespace DisplayChoice {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

char ModeOf(const HostArguments::Invocation& run) {
    if (run.Arguments.size() < 2) return 'C';
    const std::string& first = run.Arguments[1];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) return 'C';
    switch (first[1]) {
        case 's': case 'S': return 'S';
        case 'p': case 'P': return 'P';
        case 'a': case 'A': return 'A';
        default: return 'C';
    }
}

std::vector<System> Candidates(const HostArguments::Invocation& run, const Session& session) {
    using HostArguments::Backend;
    if (run.Display == Backend::X11) return {System::X11};
    if (run.Display == Backend::Wayland) return {System::Wayland};
    if (run.Hosted) {
        // swaylock-plugin hands over a connection and names no X window: draw there. A host
        // that names an X window (--window-id, $XSCREENSAVER_WINDOW) is an X host.
        const bool namesXWindow = run.Window != 0 || Set(session.XScreensaverWindow);
        if (Set(session.WaylandSocket) && !namesXWindow) return {System::Wayland};
        return {System::X11};
    }
    const bool wayland = Set(session.WaylandDisplay) || Set(session.WaylandSocket);
    if (wayland && ModeOf(run) != 'P') return {System::Wayland, System::X11};
    return {System::X11};
}

}  // namespace DisplayChoice
