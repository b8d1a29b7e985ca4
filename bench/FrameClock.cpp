// Linked only into the frame-timing build of the benchmarks (through the linker's --wrap):
// every frame the saver presents is time-stamped as it is handed to the display backend
// (Platform::PresentPixelRects, which a frame calls once, at its end, whether or not a note is
// on the screen), and so is every wait that ended at its deadline (the deadline timer, armed
// through timerfd_settime, waking ppoll on X11 or poll on Wayland; or the wait's own timeout
// running out), after which the next frame begins. On Wayland a present only writes into the
// surface's buffer: the frame reaches the compositor at the surface's commit, which may wait
// for the compositor's call back for the last frame; every commit asks for that call back
// just before it, so the call back's listener being set is stamped as the commit (its setter
// found through dlsym, which the build wraps: the program loads libwayland-client). A wait that
// the compositor's socket ended is stamped too. The times are written to $PRISM_FRAME_LOG
// when the process ends: "p <seconds>" for a present, "c <seconds>" for a Wayland commit,
// "b <seconds>" for a deadline, "l <seconds>" for how long after its deadline that wait ended
// and "e <seconds>" for a wake-up by the compositor. The shipped program has no such option.
#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/timerfd.h>
#include <ctime>
#include <type_traits>
#include <utility>
#include <vector>
#if PRISM_WAYLAND
#include <wayland-client-core.h>
#endif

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

namespace {
// Stamps a wait that ended: at its deadline (the timer rang, or the wait's own timeout ran
// out), or woken by the display connection (listed first by both backends' queues).
void StampWait(const pollfd* fds, nfds_t count, int ready, bool timed, double timeout, double called) {
    const double woke = Seconds();
    bool timerRang = false, displayReady = false;
    for (nfds_t i = 0; i < count && ready > 0; ++i)
        timerRang = timerRang || (fds[i].fd == deadlineTimer && (fds[i].revents & POLLIN));
    if (ready > 0 && count > 0) displayReady = fds[0].fd >= 0 && fds[0].revents != 0;
    if (timerRang) {
        Log().stamps.emplace_back('b', woke);
        // How long after the asked-for time the system woke us: the timer's own lateness.
        Log().stamps.emplace_back('l', woke - deadline);
    } else if (ready == 0 && timed) {
        Log().stamps.emplace_back('b', woke);
        Log().stamps.emplace_back('l', woke - called - timeout);
    } else if (displayReady) {
        Log().stamps.emplace_back('e', woke);
    }
}
}  // namespace

extern "C" int __real_ppoll(pollfd*, nfds_t, const timespec*, const sigset_t*);

extern "C" int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    const double called = Seconds();
    const int ready = __real_ppoll(fds, count, timeout, mask);
    StampWait(fds, count, ready, timeout != nullptr,
              timeout ? static_cast<double>(timeout->tv_sec) + static_cast<double>(timeout->tv_nsec) / 1e9 : 0,
              called);
    return ready;
}

extern "C" int __real_poll(pollfd*, nfds_t, int);

extern "C" int __wrap_poll(pollfd* fds, nfds_t count, int timeoutMs) {
    const double called = Seconds();
    const int ready = __real_poll(fds, count, timeoutMs);
    // A timeout of 0 only looks at what has arrived: no wait, nothing to stamp.
    if (timeoutMs != 0) StampWait(fds, count, ready, timeoutMs > 0, timeoutMs / 1000.0, called);
    return ready;
}

#if PRISM_WAYLAND
// libwayland-client is loaded with dlopen, so its wl_proxy_add_listener is the one the loader's
// dlsym finds: that lookup hands back a stamping stand-in which calls the real function.
extern "C" void* __real_dlsym(void*, const char*);

namespace {
using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
using ClassOf = const char* (*)(wl_proxy*);
AddListener RealAddListener = nullptr;
ClassOf RealClassOf = nullptr;

int StampedAddListener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    if (std::strcmp(RealClassOf(proxy), "wl_callback") == 0) Log().stamps.emplace_back('c', Seconds());
    return RealAddListener(proxy, implementation, data);
}
}  // namespace

extern "C" void* __wrap_dlsym(void* library, const char* name) {
    void* found = __real_dlsym(library, name);
    if (found != nullptr && std::strcmp(name, "wl_proxy_add_listener") == 0) {
        RealAddListener = reinterpret_cast<AddListener>(found);
        RealClassOf = reinterpret_cast<ClassOf>(__real_dlsym(library, "wl_proxy_get_class"));
        if (RealClassOf != nullptr) return reinterpret_cast<void*>(&StampedAddListener);
    }
    return found;
}
#endif
