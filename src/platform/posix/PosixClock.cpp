// The millisecond clock: CLOCK_MONOTONIC, so that setting the time of day moves nothing;
// truncated to 32 bits like GetTickCount, whose wrap the program already handles.
#include "platform/Platform.h"

#include <ctime>

namespace Platform {

std::uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

std::uint32_t TickCount() { return static_cast<std::uint32_t>(MonotonicMicroseconds() / 1000u); }

}  // namespace Platform
