// What the idle watcher needs of a desktop: a descriptor to poll, and what came on it (the
// session has been idle for the time asked, or the session is gone). A Wayland compositor and
// GNOME's idle monitor on the session bus are the two kinds; the tests bring a fake one.
#pragma once

namespace Idle {

enum class News { Nothing, Idle, Lost };

class Source {
public:
    virtual ~Source() = default;
    // The name a person reads in the watcher's first line ("ext_idle_notifier_v1").
    virtual const char* Name() const = 0;
    virtual int Descriptor() const = 0;
    // Called just before each poll: sends what waits to be sent and says which poll events
    // the source needs (POLLIN, with POLLOUT while output is held back); negative when the
    // session is gone.
    virtual short Prepare() = 0;
    // Called after each poll, with what it found on the descriptor (0 when something else woke
    // the watcher): reads and handles what came.
    virtual News Dispatch(short found) = 0;
    // Whether something (a video player, a presentation) holds the session awake, asked just
    // before the saver starts. Sources whose idle events already honour that answer false.
    virtual bool Inhibited() { return false; }
};

}  // namespace Idle
