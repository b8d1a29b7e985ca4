// The least an X program can spend to show what the saver shows, for the CPU table of
// bench/run-benchmarks.sh: it sleeps on an absolute timer, erases and stamps ten 30x60 cells
// in a 160-row band in memory shared with the server, sends one XShmPutImage a cell and
// flushes, 20 times a second. With "--pixmaps" the cells live in the server instead: a frame
// is a black fill and a copy from a pixmap per cell, and no pixel is touched in the program.
// With "--wake-only" it only wakes and sleeps: what a process waking 20 times a second costs
// on this machine before it does anything.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int Cells = 10, CellWidth = 30, CellHeight = 60, BandHeight = 160;

std::uint64_t Microseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void SleepUntil(int timer, std::uint64_t deadline, int connection) {
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(deadline / 1000000);
    due.it_value.tv_nsec = static_cast<long>(deadline % 1000000) * 1000;
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr);
    pollfd fds[2] = {{timer, POLLIN, 0}, {connection, POLLIN, 0}};
    ppoll(fds, connection >= 0 ? 2 : 1, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--wake-only") {
        for (;;) SleepUntil(timer, Microseconds() + 50000, -1);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display)) {
        std::fputs("floor-client: no display with shared memory\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XShmSegmentInfo segment{};
    XImage* band = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr, &segment,
                                   static_cast<unsigned>(width), BandHeight);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(band->bytes_per_line) * BandHeight, IPC_CREAT | 0600);
    segment.shmaddr = band->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    auto* pixels = reinterpret_cast<std::uint32_t*>(band->data);
    int x[Cells];
    for (int i = 0; i < Cells; ++i) x[i] = i * (width - CellWidth - 4) / Cells;
    const int top = (BandHeight - CellHeight) / 2, bandTop = (height - BandHeight) / 2;
    if (mode == "--pixmaps") {
        // The cell drawn once into a pixmap; the band is the window itself.
        for (int row = 0; row < CellHeight; ++row)
            for (int column = 0; column < CellWidth; column += 4) pixels[row * width + column] = 0xff00ffu;
        const Pixmap cell = XCreatePixmap(display, window, CellWidth, CellHeight, 24);
        XShmPutImage(display, cell, gc, band, 0, 0, 0, 0, CellWidth, CellHeight, False);
        XSetForeground(display, gc, BlackPixel(display, screen));
        XSetGraphicsExposures(display, gc, False);  // no NoExpose event for every copy
        for (;;) {
            const std::uint64_t begin = Microseconds();
            for (int i = 0; i < Cells; ++i) {
                XFillRectangle(display, window, gc, x[i], bandTop + top, CellWidth, CellHeight);
                x[i] = x[i] >= 3 ? x[i] - 3 : width - CellWidth - 4;
                XCopyArea(display, cell, window, gc, 0, 0, CellWidth, CellHeight, x[i], bandTop + top);
            }
            XFlush(display);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            SleepUntil(timer, begin + 50000, ConnectionNumber(display));
        }
    }
    for (;;) {
        const std::uint64_t begin = Microseconds();
        for (int i = 0; i < Cells; ++i) {
            for (int row = 0; row < CellHeight; ++row)
                std::memset(pixels + (top + row) * width + x[i], 0, CellWidth * sizeof(std::uint32_t));
            x[i] = x[i] >= 3 ? x[i] - 3 : width - CellWidth - 4;
            // A quarter of the cell is ink, as in the saver's notes.
            for (int row = 0; row < CellHeight; ++row)
                for (int column = 0; column < CellWidth; column += 4) pixels[(top + row) * width + x[i] + column] = 0xff00ffu;
        }
        for (int i = 0; i < Cells; ++i)
            XShmPutImage(display, window, gc, band, x[i], top, x[i], bandTop + top, CellWidth + 3, CellHeight, False);
        XFlush(display);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        SleepUntil(timer, begin + 50000, ConnectionNumber(display));
    }
}
