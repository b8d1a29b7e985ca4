// The frame deadline's timer: one timerfd on the monotonic clock, armed to absolute times.
#include "DeadlineTimer.h"

#include <sys/timerfd.h>

namespace Posix {

int DeadlineTimer() {
    static const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    return timer;
}

bool ArmDeadline(std::uint64_t deadline) {
    static std::uint64_t armedFor = 0;
    if (DeadlineTimer() < 0) return false;
    if (armedFor == deadline) return true;
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(deadline / 1000000);
    due.it_value.tv_nsec = static_cast<long>(deadline % 1000000) * 1000;
    if (timerfd_settime(DeadlineTimer(), TFD_TIMER_ABSTIME, &due, nullptr) != 0) return false;
    armedFor = deadline;
    return true;
}

}  // namespace Posix
