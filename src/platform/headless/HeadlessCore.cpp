// The headless backend's state, start-up, clock and scheduled test actions.
#include <algorithm>

#include "HeadlessSettings.h"
#include "HeadlessState.h"

// Keeps one shared state that the test controls write and the Platform functions read back. Time
// is a number in that state, so scheduled actions run only when RunDue is called and finds them
// due. Reset puts everything back to defaults, so settings and scheduled actions must come after
// it.
bool FindEmbeddedResource(const char* name, const std::uint8_t*& data, std::size_t& size);

namespace Headless {

State& S() {
    static State state;
    return state;
}

void Reset() {
    S() = State();
    ResetStore();
}

void SetCommandLine(const std::string& commandLine) {
    S().commandLine = commandLine;
    S().argumentsSplit = false;
}
void SetArguments(const std::vector<std::string>& arguments) {
    S().arguments = arguments;
    S().argumentsSplit = true;
}
void SetScreenSize(int width, int height) { S().screenWidth = width; S().screenHeight = height; }
std::uint64_t Now() { return S().now; }
// The run's start moves along, so the jump itself uses up none of the run limit.
void SetNow(std::uint64_t milliseconds) { S().now = S().runStart = milliseconds; }
void Advance(std::uint64_t milliseconds) { S().now += milliseconds; }
void SetRunLimit(std::uint64_t milliseconds) { S().runLimit = milliseconds; }
bool TimedOut() { return S().timedOut; }
bool Stalled() { return S().stalled; }

void CallAt(std::uint64_t at, std::function<void()> action) {
    S().schedule.push_back({at, S().scheduleOrder++, std::move(action)});
}

// Runs every scheduled action that is due, earliest first.
void RunDue() {
    for (;;) {
        auto& schedule = S().schedule;
        auto next = std::min_element(schedule.begin(), schedule.end(), [](const Scheduled& a, const Scheduled& b) {
            // Actions due at the same moment run in the order they were scheduled: orders 3 and 4
            // at 50 ms run 3 first.
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (next == schedule.end() || next->at > S().now) return;
        // Taken out and erased before it runs, because the action may call CallAt, and growing the
        // schedule can invalidate the iterator. The next round searches afresh, so a new action
        // already due still runs in this call.
        std::function<void()> action = std::move(next->action);
        schedule.erase(next);
        action();
    }
}

// Leaves `at` untouched when nothing is scheduled.
bool NextScheduled(std::uint64_t& at) {
    if (S().schedule.empty()) return false;
    at = std::min_element(S().schedule.begin(), S().schedule.end(),
                          [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; })->at;
    return true;
}

int WaitCalls() { return S().waitCalls; }

}  // namespace Headless

bool Platform::CommandLine(std::string& line, std::vector<std::string>& arguments) {
    line = Headless::S().commandLine;
    arguments = Headless::S().arguments;
    // Both forms are filled in; the result tells which was set last.
    return Headless::S().argumentsSplit;
}

bool Platform::GetResource(const char* name, const std::uint8_t*& data, std::size_t& size) {
    return FindEmbeddedResource(name, data, size);
}

// Wraps past 32 bits: a clock of 4294967301 gives 5.
std::uint32_t Platform::TickCount() { return static_cast<std::uint32_t>(Headless::S().now); }
std::uint64_t Platform::MonotonicMicroseconds() { return Headless::S().now * 1000u; }

int Platform::ScreenWidth() { return Headless::S().screenWidth; }
int Platform::ScreenHeight() { return Headless::S().screenHeight; }
