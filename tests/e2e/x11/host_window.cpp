// A stand-in for a screen-saver host's preview window: a 152 x 112 top-level window that
// prints its id (decimal) and stays until the process is killed, which takes the window, and
// any preview drawn inside it, away with the connection.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "host_window: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 80, 152, 112, 0, 0, 0x404040);
    XStoreName(display, window, "Preview host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
