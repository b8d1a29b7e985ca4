// Linked only into the frame-timing build of the benchmarks (through the linker's --wrap):
// every frame the saver presents is time-stamped as it is handed to the X backend
// (Platform::PresentPixelRects, which a frame calls once, at its end, whether or not a note is
// on the screen), and so is every wait that ended at its deadline (ppoll timing out), after
// which the next frame begins. The times are written to $PRISM_FRAME_LOG when the process
// ends: "p <seconds>" for a present, "b <seconds>" for a deadline and "l <seconds>" for how
// long after its deadline that wait ended. The shipped program has no such option.
#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <cstdlib>
#include <ctime>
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

// The mangled name of Platform::PresentPixelRects (bench/CMakeLists.txt wraps the same).
extern "C" void _ZN8Platform17PresentPixelRectsElPKjiRKSt6vectorINS_4RectESaIS3_EEii(
    Platform::Handle, const std::uint32_t*, int, const std::vector<Platform::Rect>&, int, int);
extern "C" void __real__ZN8Platform17PresentPixelRectsElPKjiRKSt6vectorINS_4RectESaIS3_EEii(
    Platform::Handle, const std::uint32_t*, int, const std::vector<Platform::Rect>&, int, int);

extern "C" void __wrap__ZN8Platform17PresentPixelRectsElPKjiRKSt6vectorINS_4RectESaIS3_EEii(
    Platform::Handle window, const std::uint32_t* pixels, int stride, const std::vector<Platform::Rect>& sources,
    int x, int y) {
    Log().stamps.emplace_back('p', Seconds());
    __real__ZN8Platform17PresentPixelRectsElPKjiRKSt6vectorINS_4RectESaIS3_EEii(window, pixels, stride, sources, x, y);
}

extern "C" int __real_ppoll(pollfd*, nfds_t, const timespec*, const sigset_t*);

extern "C" int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    const double called = Seconds();
    const int ready = __real_ppoll(fds, count, timeout, mask);
    if (ready == 0 && timeout != nullptr) {
        const double woke = Seconds();
        Log().stamps.emplace_back('b', woke);
        // How long after the asked-for time the system woke us: the timer's own lateness.
        Log().stamps.emplace_back('l', woke - called - static_cast<double>(timeout->tv_sec) -
                                           static_cast<double>(timeout->tv_nsec) / 1e9);
    }
    return ready;
}
