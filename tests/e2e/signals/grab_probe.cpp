// Tells whether another client holds the keyboard or pointer grab: tries to grab both on the
// root window, again and again for up to WAIT_MS (a closed client's grabs go when the server
// has read the end of its connection). Prints "free MS" and exits 0 when both grabs could be
// had, or "held keyboard|pointer|keyboard+pointer" and exits 1; 2 when there is no display.
//   grab_probe [WAIT_MS]
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const long wait = argc > 1 ? std::atol(argv[1]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab_probe: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start).count());
        if (keyboard && pointer) {
            std::printf("free %ld\n", ms);
            XCloseDisplay(display);
            return 0;
        }
        if (ms >= wait) {
            std::printf("held %s\n", !keyboard && !pointer ? "keyboard+pointer" : !keyboard ? "keyboard" : "pointer");
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
