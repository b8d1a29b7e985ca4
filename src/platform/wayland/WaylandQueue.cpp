// The message queue on Wayland: our own posted messages (the input listeners post theirs, so
// nothing is delivered from inside libwayland's dispatch), then paints. Waiting is poll() on the
// compositor's socket, the signal pipe and the frame deadline's timer; a lost connection ends
// the run through a normal close, as SIGTERM does.
#include "WaylandInternal.h"
#include "platform/Messages.h"
#include "platform/posix/DeadlineTimer.h"
#include "platform/posix/PosixSignals.h"

#include <cerrno>
#include <deque>
#include <poll.h>

namespace WaylandBackend {
namespace {

struct Posted {
    Platform::Handle window;
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

std::deque<Posted>& Queue() {
    static auto* queue = new std::deque<Posted>;
    return *queue;
}

void CheckSignals() {
    Posix::TakeSignals();
    if (Posix::TakeTermination()) CloseOutermostWindows();
}

WindowInfo* PaintPending() {
    for (auto& window : Windows())
        if (window->NeedsPaint && window->Target && !window->Surfaces.empty()) return window.get();
    return nullptr;
}

void Dispatch() {
    if (!Lost() && wl_display_dispatch_pending(G().Display) < 0) ConnectionLost();
}

// Reads what the compositor sent and runs its listeners. With a deadline of 0 it only takes
// what has arrived; otherwise it sleeps until something comes, a signal, or the deadline
// (microseconds on MonotonicMicroseconds' clock; bounded false: no deadline).
// Returns true when the deadline passed.
bool ReadEvents(bool wait, bool bounded, std::uint64_t deadline) {
    wl_display* display = G().Display;
    const bool connected = !Lost();
    if (connected) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) {
                ConnectionLost();
                return false;
            }
        Flush();
    }
    int timeoutMs = wait ? -1 : 0;
    bool timerArmed = false;
    if (wait && bounded) {
        const auto left = static_cast<std::int64_t>(deadline - Platform::MonotonicMicroseconds());
        if (left <= 0) {
            if (connected) wl_display_cancel_read(display);
            return true;
        }
        timerArmed = Posix::ArmDeadline(deadline);
        if (!timerArmed) timeoutMs = static_cast<int>((left + 999) / 1000);
    }
    pollfd fds[3] = {{connected ? wl_display_get_fd(display) : -1, POLLIN, 0},
                     {Posix::WakeFd(), POLLIN, 0},
                     {timerArmed ? Posix::DeadlineTimer() : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, timeoutMs);
    if (connected) {
        if (ready > 0 && fds[0].revents) {
            if (wl_display_read_events(display) < 0) ConnectionLost();
        } else {
            wl_display_cancel_read(display);
        }
        Dispatch();
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) Posix::DrainWakeups();
    if (ready < 0 && errno != EINTR) return true;
    return (ready == 0 && wait) || (ready > 0 && (fds[2].revents & POLLIN));
}

void WaitUntil(bool bounded, std::uint64_t deadline) {
    for (;;) {
        CheckSignals();
        if (!Queue().empty() || PaintPending()) return;
        if (ReadEvents(true, bounded, deadline)) return;
    }
}

void Deliver(const Posted& posted) {
    WindowInfo* window = Find(posted.window);
    if (!window || !window->Target) return;
    Platform::Message message = Platform::MakeMessage(posted.msg, posted.wParam, posted.lParam);
    window->Target->ReceiveMessage(message);  // may destroy the window
}

}  // namespace

void Post(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    Queue().push_back(Posted{window, msg, wParam, lParam});
}

void CloseOutermostWindows() {
    bool closing = false;
    for (auto& window : Windows())
        if (window->Target && window->Saver) {
            Post(window->Handle, WM_CLOSE, 0, 0);
            closing = true;
        }
    if (!closing) Post(0, WM_QUIT, 0, 0);
}

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

bool ProcessOneMessage(bool& quit) {
    quit = false;
    CheckSignals();
    if (Queue().empty()) ReadEvents(false, false, 0);
    if (!Queue().empty()) {
        const Posted posted = Queue().front();
        Queue().pop_front();
        if (posted.msg == WM_QUIT) {
            quit = true;
            return true;
        }
        Deliver(posted);
        return true;
    }
    if (WindowInfo* window = PaintPending()) {
        window->NeedsPaint = false;
        Deliver(Posted{window->Handle, WM_PAINT, 0, 0});
        return true;
    }
    return false;
}

void WaitForMessage(int timeoutMs) {
    if (timeoutMs < 0) WaitUntil(false, 0);
    else WaitUntil(true, MonotonicMicroseconds() + static_cast<std::uint64_t>(timeoutMs) * 1000u);
}

void WaitForMessageUntil(std::uint64_t deadlineMicroseconds) { WaitUntil(true, deadlineMicroseconds); }

void PostQuit(int exitCode) { Post(0, WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0); }

}  // namespace WaylandPlatform
