// The message queue: our own posted messages first, then X events, then paints, as Windows
// orders them. Waiting is poll() on the X connection and on a pipe that the signal handlers
// write to, so an idle program sleeps and SIGTERM still ends it through a normal close.
#include "X11Internal.h"
#include "platform/Messages.h"
#include "platform/posix/DeadlineTimer.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/PostedMessages.h"

#include <cerrno>
#include <deque>
#include <poll.h>

namespace X11Backend {
namespace {

using Posted = Posix::Posted<Window>;
std::deque<Posted>& Queue() { return Posix::PostedQueue<Window>(); }

void CheckSignals() {
    Posix::TakeSignals();
    if (Posix::TakeReset()) RestartHostedRun();
    // A termination request waits for an open message box, which it dismisses itself.
    if (ModalBoxOpen() || !Posix::TakeTermination()) return;
    CloseOutermostWindows();
}

Window PaintPending() {
    for (const auto& [window, info] : Windows())
        if (info.NeedsPaint && info.Mapped && info.Target) return window;
    return 0;
}

// Whether an X event waits for us. Reading the connection is a system call even when nothing
// came, and a frame would make several; so it is read only when something new may be there.
// Once a read found no event, Xlib's buffers stay empty until we send a request (a reply wait
// or a flush can read as well), and what reaches the socket meanwhile wakes the poll below.
struct Quiet {
    Display* display = nullptr;
    unsigned long nextRequest = 0;  // the request count when the connection was found empty
};
Quiet quiet;

bool TakeEvents(Display* display, int mode) {
    const bool any = XEventsQueued(display, mode) > 0;
    quiet = any ? Quiet{} : Quiet{display, NextRequest(display)};
    return any;
}

bool EventsQueued(Display* display) {
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    if (quiet.display == display && quiet.nextRequest == NextRequest(display)) return false;
    return TakeEvents(display, QueuedAfterFlush);
}

// Sleeps until a message is pending or, when bounded, the monotonic clock reaches the
// deadline (microseconds).
void WaitUntil(bool bounded, std::uint64_t deadline) {
    Display* display = Dpy();
    for (;;) {
        CheckSignals();
        if (!Queue().empty() || EventsQueued(display) || PaintPending()) return;
        timespec wait{};
        bool timed = false;  // the sleep ends by ppoll's own timeout, not the deadline timer
        if (bounded) {
            // Taken wrapping, as the frame pacing takes it.
            const auto left = static_cast<std::int64_t>(deadline - Platform::MonotonicMicroseconds());
            if (left <= 0) return;
            if (!Posix::ArmDeadline(deadline)) {
                timed = true;
                wait.tv_sec = static_cast<time_t>(left / 1000000);
                wait.tv_nsec = static_cast<long>(left % 1000000) * 1000;
            }
        }
        pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0}, {Posix::WakeFd(), POLLIN, 0}, {-1, POLLIN, 0}};
        if (bounded && !timed) fds[2].fd = Posix::DeadlineTimer();
        const int ready = ppoll(fds, 3, timed ? &wait : nullptr, nullptr);
        if (ready < 0 && errno != EINTR) return;
        // The deadline passed: the frame is due; the queue is read anew before the next sleep.
        if (ready == 0 || (fds[2].revents & POLLIN)) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) Posix::DrainWakeups();
        // Data on the connection may be replies only; read it and wait on if it held no event.
        if (ready > 0 && fds[0].revents && TakeEvents(display, QueuedAfterReading)) return;
    }
}

}  // namespace

void Flush() {
    // Xlib's flush also moves what the connection holds into its queue; when that left no
    // event there, the queue need not read the connection again before it sleeps.
    Display* display = Dpy();
    XFlush(display);
    TakeEvents(display, QueuedAlready);
}

// Closes our windows as their close box would, so the program ends through its normal path
// and exits with 0. With no window to close, it quits.
void CloseOutermostWindows() {
    bool closing = false;
    for (const auto& [window, info] : Windows()) {
        if (info.Target && !info.DestroyedByUs && !info.DestroySent && IsOutermost(window, info)) {
            Post(window, WM_CLOSE, 0, 0);
            closing = true;
        }
    }
    if (!closing) Post(0, WM_QUIT, 0, 0);
}

void DropPostedMessages() { Queue().clear(); }

void Post(Window window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    Queue().push_back(Posted{window, msg, wParam, lParam});
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

bool ProcessOneMessage(bool& quit) {
    quit = false;
    CheckSignals();
    if (!Queue().empty()) {
        Posted posted = Queue().front();
        Queue().pop_front();
        if (posted.msg == WM_QUIT) {
            quit = true;
            return true;
        }
        Deliver(posted.window, posted.msg, posted.wParam, posted.lParam);
        return true;
    }
    Display* display = Dpy();
    if (EventsQueued(display)) {
        XEvent event;
        XNextEvent(display, &event);
        HandleEvent(event);
        return true;
    }
    if (Window window = PaintPending()) {
        Find(window)->NeedsPaint = false;
        Deliver(window, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

void WaitForMessage(int timeoutMs) {
    if (timeoutMs < 0) WaitUntil(false, 0);
    else WaitUntil(true, MonotonicMicroseconds() + static_cast<std::uint64_t>(timeoutMs) * 1000u);
}

void WaitForMessageUntil(std::uint64_t deadlineMicroseconds) { WaitUntil(true, deadlineMicroseconds); }

void PostQuit(int exitCode) {
    Post(0, WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0);
}

}  // namespace X11Platform
