// The message queue on the virtual clock: posted and scripted messages, paints when the queue
// is empty, the quit flag last, and waits that move the clock instead of sleeping.
#include <algorithm>

#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {

void Enqueue(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    S().queue.push_back({window, Platform::MakeMessage(msg, wParam, lParam)});
}

void Deliver(Platform::Handle window, Platform::Message& message) {
    auto target = S().targets.find(window);
    if (target == S().targets.end()) return;
    Platform::MessageTarget* receiver = target->second;
    // A window destroyed from outside hears of it once, and nothing after.
    if (message.Msg == WM_DESTROY) S().targets.erase(target);
    receiver->ReceiveMessage(message);
}

std::intptr_t Send(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    Platform::Message message = Platform::MakeMessage(msg, wParam, lParam);
    Deliver(window, message);
    return message.Result;
}

void MessageAt(std::uint64_t at, Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam,
               std::intptr_t lParam) {
    CallAt(at, [=] { Enqueue(window, msg, wParam, lParam); });
}

int WaitCalls() { return S().waitCalls; }

}  // namespace Headless

using Headless::S;

bool Platform::ProcessOneMessage(bool& quit) {
    Headless::RunDue();
    if (!S().queue.empty()) {
        Headless::Queued next = S().queue.front();
        S().queue.pop_front();
        if (next.message.Msg == WM_QUIT) {
            quit = true;
            return true;
        }
        Headless::Deliver(next.window, next.message);
        return true;
    }
    if (S().quitPosted) {
        S().quitPosted = false;
        quit = true;
        return true;
    }
    for (auto it = S().dirty.begin(); it != S().dirty.end(); ++it) {
        const Headless::WindowState* w = Headless::Find(*it);
        if (w == nullptr || !w->visible) continue;
        const Handle window = *it;
        S().dirty.erase(it);
        Message paint = MakeMessage(WM_PAINT, 0, 0);
        Headless::Deliver(window, paint);
        return true;
    }
    return false;
}

void Platform::WaitForMessage(int timeoutMs) {
    auto& s = S();
    ++s.waitCalls;
    if (!s.queue.empty() || s.quitPosted) return;
    std::uint64_t next = 0;
    const bool scheduled = Headless::NextScheduled(next);
    const std::uint64_t deadline = timeoutMs < 0 ? UINT64_MAX : s.now + static_cast<std::uint64_t>(timeoutMs);
    const std::uint64_t limit = s.runStart + s.runLimit;
    if (scheduled && next <= deadline && next <= limit) {
        if (next > s.now) s.now = next;
        Headless::RunDue();
        return;
    }
    if (deadline > limit) {
        // Nothing ahead could ever end this run: stop it rather than hang the tests.
        s.now = std::max(s.now, timeoutMs < 0 && !scheduled ? s.now : limit);
        if (timeoutMs < 0 && !scheduled) s.stalled = true;
        else s.timedOut = true;
        s.quitPosted = true;
        return;
    }
    s.now = deadline;
}

void Platform::WaitForMessageUntil(std::uint64_t deadlineMicroseconds) {
    // The virtual clock counts whole milliseconds: the wait ends at the first one at or after
    // the deadline.
    // The difference is taken wrapping, as the frame pacing takes it.
    const auto left = static_cast<std::int64_t>(deadlineMicroseconds - MonotonicMicroseconds());
    WaitForMessage(left > 0 ? static_cast<int>((left + 999) / 1000) : 0);
}

void Platform::PostQuit(int) { S().quitPosted = true; }
