// The virtual clock: it moves only when a test advances it or a wait of the program does, and
// it runs the actions the tests scheduled when it reaches them. A run that passes its limit
// is ended so that a test can never hang.
#include <algorithm>

#include "HeadlessState.h"

namespace Headless {

std::uint64_t Now() { return S().now; }
void SetNow(std::uint64_t milliseconds) { S().now = S().runStart = milliseconds; }
void Advance(std::uint64_t milliseconds) { S().now += milliseconds; }
void SetRunLimit(std::uint64_t milliseconds) { S().runLimit = milliseconds; }
bool TimedOut() { return S().timedOut; }
bool Stalled() { return S().stalled; }

void CallAt(std::uint64_t at, std::function<void()> action) {
    S().schedule.push_back({at, S().scheduleOrder++, std::move(action)});
}

void RunDue() {
    for (;;) {
        auto& schedule = S().schedule;
        auto next = std::min_element(schedule.begin(), schedule.end(), [](const Scheduled& a, const Scheduled& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (next == schedule.end() || next->at > S().now) return;
        std::function<void()> action = std::move(next->action);
        schedule.erase(next);
        action();
    }
}

bool NextScheduled(std::uint64_t& at) {
    if (S().schedule.empty()) return false;
    at = std::min_element(S().schedule.begin(), S().schedule.end(),
                          [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; })->at;
    return true;
}

}  // namespace Headless

std::uint32_t Platform::TickCount() { return static_cast<std::uint32_t>(Headless::S().now); }
std::uint64_t Platform::MonotonicMicroseconds() { return Headless::S().now * 1000u; }
