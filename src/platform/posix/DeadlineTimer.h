// The frame deadline as a timer that a queue polls beside its other descriptors. The kernel
// gives a poll timeout a slack of a thousandth of its length (50 µs on a frame) whatever the
// thread's own timer slack; a timer set to an absolute time has none, so a frame begins when
// it is due.
#pragma once

#include <cstdint>

namespace Posix {

// The timer's descriptor, made once; -1 where the system has none.
int DeadlineTimer();
// Sets the timer to the deadline (microseconds on MonotonicMicroseconds' clock); false when
// there is no timer, and the caller then waits with a timeout of its own.
bool ArmDeadline(std::uint64_t deadline);

}  // namespace Posix
