// The message queue on Wayland: our own posted messages (the input listeners post theirs, so
// nothing is delivered from inside libwayland's dispatch), then paints. Waiting is poll() on the
// signal pipe and the frame deadline's timer, and on the compositor's socket when no frame is
// due; a lost connection ends the run through a normal close, as SIGTERM does.
#include "WaylandInternal.h"
#include "platform/Messages.h"
#include "platform/posix/DeadlineTimer.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/PostedMessages.h"

#include <cerrno>
#include <deque>
#include <poll.h>

namespace WaylandBackend {
namespace {

using Posted = Posix::Posted<Platform::Handle>;
std::deque<Posted>& Queue() { return Posix::PostedQueue<Platform::Handle>(); }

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
    KeyboardSettled();
}

// Reads what the compositor has sent, without waiting, and runs its listeners.
void ReadArrived() {
    if (Lost()) return;
    wl_display* display = G().Display;
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) {
            ConnectionLost();
            return;
        }
    Flush();
    pollfd socket{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0 && socket.revents) {
        if (wl_display_read_events(display) < 0) ConnectionLost();
    } else {
        wl_display_cancel_read(display);
    }
    Dispatch();
}

// Sleeps until a signal, the deadline (microseconds on MonotonicMicroseconds' clock) or, with
// no deadline, anything from the compositor. A frame's sleep does not watch the compositor:
// its frame callback and the user's input wait for the frame's end (50 ms at most, which no
// one ending a saver notices), so a running saver wakes once a frame, not twice. Returns true
// when the deadline passed.
bool Sleep(bool bounded, std::uint64_t deadline) {
    ReadArrived();
    if (!Queue().empty()) return false;
    int timeoutMs = -1;
    bool timerArmed = false;
    if (bounded) {
        const auto left = static_cast<std::int64_t>(deadline - Platform::MonotonicMicroseconds());
        if (left <= 0) return true;
        timerArmed = Posix::ArmDeadline(deadline);
        if (!timerArmed) timeoutMs = static_cast<int>((left + 999) / 1000);
    }
    wl_display* display = G().Display;
    const bool watchSocket = !bounded && !Lost();
    if (watchSocket) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) {
                ConnectionLost();
                return false;
            }
        Flush();
    }
    pollfd fds[3] = {{watchSocket ? wl_display_get_fd(display) : -1, POLLIN, 0},
                     {Posix::WakeFd(), POLLIN, 0},
                     {timerArmed ? Posix::DeadlineTimer() : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, timeoutMs);
    if (watchSocket) {
        if (ready > 0 && fds[0].revents) {
            if (wl_display_read_events(display) < 0) ConnectionLost();
        } else {
            wl_display_cancel_read(display);
        }
        Dispatch();
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) Posix::DrainWakeups();
    if (ready < 0 && errno != EINTR) return true;
    return bounded && (ready == 0 || (ready > 0 && (fds[2].revents & POLLIN)));
}

void WaitUntil(bool bounded, std::uint64_t deadline) {
    for (;;) {
        CheckSignals();
        if (!Queue().empty() || PaintPending()) return;
        if (Sleep(bounded, deadline)) return;
    }
}

void Deliver(const Posted& posted) {
    WindowInfo* window = Find(posted.window);
    if (!window || !window->Target) return;
    Platform::Message message = Platform::MakeMessage(posted.msg, posted.wParam, posted.lParam);
    window->Target->ReceiveMessage(message);  // may destroy the window
}

}  // namespace

bool IsInput(std::uint32_t msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP) || (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP) ||
           msg == WM_MOUSELEAVE;
}

void Post(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // While a box is open, only the box takes input, as a modal box does.
    if (OpenBox() != 0 && window != OpenBox() && IsInput(msg)) return;
    Queue().push_back(Posted{window, msg, wParam, lParam});
}

void CloseOutermostWindows() {
    bool closing = false;
    for (auto& window : Windows())
        if (window->Target && (window->Type == Kind::Saver || window->Type == Kind::Dialog)) {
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
    if (Queue().empty()) ReadArrived();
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
