// Linked only into the frame-timing build of the benchmarks: every frame the saver presents
// is time-stamped as it is handed to the X backend (the linker's --wrap of
// Platform::PresentPixelRects, which a frame calls once, at its end, whether or not a note is
// on the screen), and the times are written to $PRISM_FRAME_LOG when the process ends. The
// shipped program has no such option.
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double Seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct FrameLog {
    double start = Seconds();
    std::vector<double> frames;
    ~FrameLog() {
        const char* path = std::getenv("PRISM_FRAME_LOG");
        if (path == nullptr) return;
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "start %.6f\n", start);
            for (double t : frames) std::fprintf(file, "%.6f\n", t);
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
    Log().frames.push_back(Seconds());
    __real__ZN8Platform17PresentPixelRectsElPKjiRKSt6vectorINS_4RectESaIS3_EEii(window, pixels, stride, sources, x, y);
}
