// The monotonic millisecond clock, from the performance counter rather than the 10-16 ms
// system tick, so that 50 ms frames are timed to the millisecond. Wraps at 2^32 like
// GetTickCount; the framework takes wrap-safe differences.
#include "platform/Platform.h"

#include <windows.h>

namespace Platform {

std::uint64_t MonotonicMicroseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);  // never fails on XP and later
        return value.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Split so that counter * 1000000 cannot overflow however long the machine has been up.
    const LONGLONG seconds = counter.QuadPart / frequency;
    const LONGLONG rest = counter.QuadPart % frequency;
    return static_cast<std::uint64_t>(seconds) * 1000000u + static_cast<std::uint64_t>(rest * 1000000 / frequency);
}

std::uint32_t TickCount() { return static_cast<std::uint32_t>(MonotonicMicroseconds() / 1000u); }

}  // namespace Platform
