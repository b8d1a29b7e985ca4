// prism-chorus --idle: one watcher a session, on the first idle source the session offers
// (the compositor's idle protocols, else GNOME's idle monitor), with this program's /s as the
// saver.
#include "IdleWatcher.h"

#include "IdleGnome.h"
#include "IdleLoop.h"
#include "IdleWayland.h"
#include "platform/Platform.h"
#include "platform/posix/PosixSignals.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Idle {

int Run(const HostArguments::Invocation& run) {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* waylandSocket = std::getenv("WAYLAND_SOCKET");
    const char* xDisplay = std::getenv("DISPLAY");
    const bool wayland = (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
                         (waylandSocket != nullptr && *waylandSocket != '\0');
    // One watcher a session: the lock is named after the session's display, so that a second
    // session of the same user (another seat, a nested compositor) keeps its own watcher.
    const std::string session = wayland && waylandDisplay != nullptr ? waylandDisplay : xDisplay != nullptr ? xDisplay : "";
    bool already = false;
    Platform::CreateNamedLock("idle-" + session, already);
    if (already) {
        std::fprintf(stderr, "prism-chorus: an idle watcher already runs in this session\n");
        return 1;
    }

    const unsigned ms = run.IdleSeconds * 1000;
    std::string reasons;
    std::unique_ptr<Source> source;
#if PRISM_WAYLAND
    if (wayland) {
        std::string why;
        source = ConnectWayland(ms, why);
        if (!source) reasons = why;
    }
#endif
    if (!source) {
        std::string why;
        source = ConnectGnome(ms, why);
        if (!source) reasons += (reasons.empty() ? "" : "; ") + why;
    }
    if (!source) {
        if (!wayland && xDisplay != nullptr && *xDisplay != '\0')
            std::fprintf(stderr, "prism-chorus: this X11 desktop offers no idle notification we know; "
                                 "use XScreenSaver (prism-chorus --add-to-xscreensaver)\n");
        else
            std::fprintf(stderr, "prism-chorus: no idle notification in this session (%s)\n", reasons.c_str());
        return 1;
    }

    // The saver is this program, by its own file: the watcher may have been started by a name
    // found through PATH, and a package upgrade may have replaced the file since.
    Command saver;
    saver.Path = "/proc/self/exe";
    std::vector<std::string>& words = saver.Arguments;
    words.push_back(run.Arguments.empty() ? std::string("prism-chorus") : run.Arguments[0]);
    if (run.Display == HostArguments::Backend::X11) words.insert(words.end(), {"--backend", "x11"});
    if (run.Display == HostArguments::Backend::Wayland) words.insert(words.end(), {"--backend", "wayland"});
    if (!run.Output.empty()) words.insert(words.end(), {"--output", run.Output});
    words.push_back("/s");
    std::fprintf(stderr, "prism-chorus: the saver starts after %s idle (%s)\n",
                 HostArguments::DurationText(run.IdleSeconds).c_str(), source->Name());
    return Watch(*source, saver, Posix::WakeFd());
}

}  // namespace Idle
