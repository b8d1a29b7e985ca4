// Linked only into the frame-timing build of the benchmarks (through the linker's --wrap):
// every frame the saver presents is time-stamped as it is handed to the X backend
// (Platform::PresentPixelRects, which a frame calls once, at its end, whether or not a note is
// on the screen), and so is every wait that ended at its deadline (the deadline timer, armed
// through timerfd_settime, waking ppoll; or ppoll's own timeout running out), after which the
// next frame begins. The times are written to $PRISM_FRAME_LOG when the process
// ends: "p <seconds>" for a present, "b <seconds>" for a deadline and "l <seconds>" for how
// long after its deadline that wait ended. The shipped program has no such option.
#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/timerfd.h>
#include <ctime>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

double Seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct FrameLog {
    double start = Seconds();
    std::vector<std::pair<char, double>> stamps;
    ~FrameLog() {
        const char* path = std::getenv("PRISM_FRAME_LOG");
        if (path == nullptr) return;
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "start %.6f\n", start);
            for (const auto& [kind, t] : stamps) std::fprintf(file, "%c %.6f\n", kind, t);
            std::fclose(file);
        }
    }
};

FrameLog& Log() {
    static FrameLog log;
    return log;
}

// Created with the process, so "start" is as close to the program's start as we can get.
[[maybe_unused]] const bool started = (Log(), true);

}  // namespace

// Platform::PresentPixelRects under its linker name, PRISM_PRESENT_SYMBOL (bench/CMakeLists.txt
// wraps the same name). The name spells this type; a change of the function's type must
// change the name too, so this stops the build until both are mended.
using PresentRects = void(Platform::Handle, const std::uint32_t*, int, const std::vector<Platform::Rect>&,
                          int, int);
static_assert(std::is_same_v<decltype(Platform::PresentPixelRects), PresentRects>,
              "Platform::PresentPixelRects changed: mend PRISM_PRESENT_SYMBOL in bench/CMakeLists.txt");
PresentRects RealPresentPixelRects __asm__("__real_" PRISM_PRESENT_SYMBOL);
PresentRects StampedPresentPixelRects __asm__("__wrap_" PRISM_PRESENT_SYMBOL);

void StampedPresentPixelRects(Platform::Handle window, const std::uint32_t* pixels, int stride,
                              const std::vector<Platform::Rect>& sources, int x, int y) {
    Log().stamps.emplace_back('p', Seconds());
    RealPresentPixelRects(window, pixels, stride, sources, x, y);
}

namespace {
// The deadline timer and the time it is armed for, in Seconds().
int deadlineTimer = -1;
double deadline = 0;
}  // namespace

extern "C" int __real_timerfd_settime(int, int, const itimerspec*, itimerspec*);

extern "C" int __wrap_timerfd_settime(int timer, int flags, const itimerspec* value, itimerspec* old) {
    if (flags & TFD_TIMER_ABSTIME) {
        deadlineTimer = timer;
        deadline = static_cast<double>(value->it_value.tv_sec) + static_cast<double>(value->it_value.tv_nsec) / 1e9;
    }
    return __real_timerfd_settime(timer, flags, value, old);
}

extern "C" int __real_ppoll(pollfd*, nfds_t, const timespec*, const sigset_t*);

extern "C" int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    const double called = Seconds();
    const int ready = __real_ppoll(fds, count, timeout, mask);
    const double woke = Seconds();
    bool timerRang = false;
    for (nfds_t i = 0; i < count && ready > 0; ++i)
        timerRang = timerRang || (fds[i].fd == deadlineTimer && (fds[i].revents & POLLIN));
    if (timerRang) {
        Log().stamps.emplace_back('b', woke);
        // How long after the asked-for time the system woke us: the timer's own lateness.
        Log().stamps.emplace_back('l', woke - deadline);
    } else if (ready == 0 && timeout != nullptr) {
        Log().stamps.emplace_back('b', woke);
        Log().stamps.emplace_back('l', woke - called - static_cast<double>(timeout->tv_sec) -
                                           static_cast<double>(timeout->tv_nsec) / 1e9);
    }
    return ready;
}
