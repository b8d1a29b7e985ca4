// A stand-in for a screen-saver host's preview window: a top-level window, 152 x 112 at
// 100, 80 unless told otherwise, that prints its id (decimal) and stays until the process is
// killed, which takes the window, and any preview drawn inside it, away with the connection.
// SIGUSR1 destroys the window while the connection stays, as a host closing its preview does.
// Options make the hosts a preview must survive:
//   WIDTHxHEIGHT[+X+Y]        the window's size and place
//   --size WxH                the window's size (up to X's 32767 x 32767)
//   --input-only              an InputOnly window, which can hold no window that draws
//   --vanish-when-shown       starts unmapped and destroys its window as soon as someone maps
//                             it: the preview shows its host just before it makes its own
//                             window there, so the host is gone in between
//   --vanish-at-child         destroys its window as soon as a child appears in it
//   --record-keys             writes "key NAME" to stderr for every key pressed while the
//                             window, or a window inside it that leaves keys to it, has the focus
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace {

volatile std::sig_atomic_t destroyWanted = 0;

void OnDestroyRequest(int) { destroyWanted = 1; }

bool SizeFits(unsigned width, unsigned height) { return width && height && width <= 32767 && height <= 32767; }

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 152, height = 112;
    int x = 100, y = 80;
    bool inputOnly = false, vanishWhenShown = false, vanishAtChild = false, recordKeys = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc && std::sscanf(argv[++i], "%ux%u", &width, &height) == 2 &&
            SizeFits(width, height))
            continue;
        if (!std::strcmp(argv[i], "--input-only")) inputOnly = true;
        else if (!std::strcmp(argv[i], "--vanish-when-shown")) vanishWhenShown = true;
        else if (!std::strcmp(argv[i], "--vanish-at-child")) vanishAtChild = true;
        else if (!std::strcmp(argv[i], "--record-keys")) recordKeys = true;
        else {
            const int given = argv[i][0] != '-' ? std::sscanf(argv[i], "%ux%u+%d+%d", &width, &height, &x, &y) : 0;
            if ((given == 2 || given == 4) && SizeFits(width, height)) continue;
            std::fprintf(stderr, "host_window: unknown or bad option %s\n", argv[i]);
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "host_window: cannot open the display\n");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnDestroyRequest;
    sigaction(SIGUSR1, &action, nullptr);

    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x404040;
    attributes.event_mask = (vanishAtChild ? SubstructureNotifyMask : 0) | (vanishWhenShown ? StructureNotifyMask : 0) |
                            (recordKeys ? KeyPressMask : 0);
    Window window = inputOnly ? XCreateWindow(display, root, x, y, width, height, 0, 0, InputOnly, CopyFromParent,
                                              CWEventMask, &attributes)
                              : XCreateWindow(display, root, x, y, width, height, 0, CopyFromParent, InputOutput,
                                              CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "Preview host");
    if (!vanishWhenShown) XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        bool vanish = destroyWanted != 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            vanish |= (vanishAtChild && event.type == CreateNotify && event.xcreatewindow.parent == window) ||
                      (vanishWhenShown && event.type == MapNotify && event.xmap.window == window);
            if (event.type == KeyPress) {
                const char* symbol = XKeysymToString(XLookupKeysym(&event.xkey, 0));
                std::fprintf(stderr, "key %s\n", symbol ? symbol : "unknown");
                std::fflush(stderr);
            }
        }
        if (vanish && window) {
            XDestroyWindow(display, window);
            XSync(display, False);
            window = 0;
        }
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
}
