// The millisecond clock: CLOCK_MONOTONIC, so that setting the time of day moves nothing;
// truncated to 32 bits like GetTickCount, whose wrap the program already handles.
#include "X11Internal.h"

#include <ctime>

namespace Platform {

std::uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

}  // namespace Platform
