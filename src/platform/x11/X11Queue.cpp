// The message queue: our own posted messages first, then X events, then paints, as Windows
// orders them. Waiting is poll() on the X connection and on a pipe that the signal handlers
// write to, so an idle program sleeps and SIGTERM still ends it through a normal close.
#include "X11Internal.h"
#include "platform/Messages.h"

#include <cerrno>
#include <deque>
#include <poll.h>
#include <sys/prctl.h>

namespace X11Backend {
namespace {

struct Posted {
    Window window;
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

std::deque<Posted>& Queue() {
    static auto* queue = new std::deque<Posted>;
    return *queue;
}

void CheckSignals() {
    TakeSignals();
    if (TakeReset()) RestartHostedRun();
    // A termination request waits for an open message box, which it dismisses itself.
    if (ModalBoxOpen() || !TakeTermination()) return;
    CloseOutermostWindows();
}

Window PaintPending() {
    for (const auto& [window, info] : Windows())
        if (info.NeedsPaint && info.Mapped && info.Target) return window;
    return 0;
}

// Sleeps until a message is pending or, when bounded, the monotonic clock reaches the
// deadline (microseconds). ppoll takes the time left to the nanosecond, so the frame ends on
// time without a second wake-up to make up for a rounded one.
void WaitUntil(bool bounded, std::uint64_t deadline) {
    Display* display = Dpy();
    for (;;) {
        CheckSignals();
        if (!Queue().empty() || XEventsQueued(display, QueuedAfterFlush) > 0 || PaintPending()) return;
        timespec wait{};
        if (bounded) {
            // Taken wrapping, as the frame pacing takes it.
            const auto left = static_cast<std::int64_t>(deadline - Platform::MonotonicMicroseconds());
            if (left <= 0) return;
            wait.tv_sec = static_cast<time_t>(left / 1000000);
            wait.tv_nsec = static_cast<long>(left % 1000000) * 1000;
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        int ready = ppoll(fds, WakeFd() >= 0 ? 2 : 1, bounded ? &wait : nullptr, nullptr);
        if (ready < 0 && errno != EINTR) return;
        // The deadline passed with nothing to read: the frame is due; the queue is read anew
        // before the next sleep.
        if (ready == 0) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) DrainWakeups();
        // Data on the connection may be replies only; read it and wait on if it held no event.
        if (ready > 0 && fds[0].revents && XEventsQueued(display, QueuedAfterReading) > 0) return;
    }
}

}  // namespace

void SharpenTimers() {
    // The kernel may let a sleep run up to the timer slack (50 µs by default) past its end, to
    // wake several sleepers at once. One wake-up every 50 ms gains nothing from that, and
    // every frame would begin that much late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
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

namespace Platform {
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
    if (XPending(display) > 0) {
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

}  // namespace Platform
