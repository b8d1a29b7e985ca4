// A stand-in for a screen-saver host's preview window: a top-level window, 152 x 112 at
// 100, 80 unless WIDTHxHEIGHT[+X+Y] says otherwise, that prints its id (decimal) and stays
// until the process is killed, which takes the window, and any preview drawn inside it, away
// with the connection. SIGUSR1 destroys the window while the connection stays, as a host
// closing its preview does.
//   host_window [WIDTHxHEIGHT[+X+Y]]
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <poll.h>

namespace {

volatile std::sig_atomic_t destroyWanted = 0;

void OnDestroyRequest(int) { destroyWanted = 1; }

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 152, height = 112;
    int x = 100, y = 80;
    const int given = argc > 1 ? std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) : 0;
    if (argc > 1 && given != 2 && given != 4) {
        std::fprintf(stderr, "usage: host_window [WIDTHxHEIGHT[+X+Y]]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "host_window: cannot open the display\n");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnDestroyRequest;
    sigaction(SIGUSR1, &action, nullptr);

    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0, 0, 0x404040);
    XStoreName(display, window, "Preview host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (destroyWanted && window) {
            XDestroyWindow(display, window);
            XSync(display, False);
            window = 0;
        }
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
}
