// Linked only into the frame-timing build of the benchmarks: every image the saver puts on
// the screen is time-stamped on its way to the X server (through the linker's --wrap), and
// the times are written to $PRISM_FRAME_LOG when the process ends. The shipped program has
// no such option.
#include <X11/Xlib.h>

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

extern "C" int __real_XPutImage(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);

extern "C" int __wrap_XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY,
                                int destX, int destY, unsigned width, unsigned height) {
    // A frame sends the parts of the band that changed, one image each, in a burst; every
    // image is stamped as it leaves the program and bench/run-benchmarks.sh takes the first
    // of each burst as the frame's time.
    Log().frames.push_back(Seconds());
    return __real_XPutImage(display, drawable, gc, image, srcX, srcY, destX, destY, width, height);
}

// A frame whose notes are all beyond the window's edges sends no image, but still flushes.
extern "C" int __real_XFlush(Display*);

extern "C" int __wrap_XFlush(Display* display) {
    Log().frames.push_back(Seconds());
    return __real_XFlush(display);
}
