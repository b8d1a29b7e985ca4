// The message queue: our own posted messages first, then X events, then paints, as Windows
// orders them. Waiting is poll() on the X connection and on a pipe that the signal handlers
// write to, so an idle program sleeps and SIGTERM still ends it through a normal close.
#include "X11Internal.h"
#include "platform/Messages.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <poll.h>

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

}  // namespace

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
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    Display* display = Dpy();
    for (;;) {
        CheckSignals();
        if (!Queue().empty() || XEventsQueued(display, QueuedAfterFlush) > 0 || PaintPending()) return;
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return;
            wait = static_cast<int>(left);
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        int ready = poll(fds, WakeFd() >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) DrainWakeups();
        // Data on the connection may be replies only; read it and wait on if it held no event.
        if (ready > 0 && fds[0].revents && XEventsQueued(display, QueuedAfterReading) > 0) return;
    }
}

void PostQuit(int exitCode) {
    Post(0, WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0);
}

}  // namespace Platform
