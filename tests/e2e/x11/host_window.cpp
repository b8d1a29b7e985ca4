// A stand-in for a screen-saver host's preview window: a 152 x 112 top-level window that
// prints its id (decimal) and stays until the process is killed, which takes the window, and
// any preview drawn inside it, away with the connection. Options make the hosts a preview
// must survive:
//   --size WxH                the window's size (up to X's 32767 x 32767)
//   --input-only              an InputOnly window, which can hold no window that draws
//   --vanish-when-shown       starts unmapped and destroys its window as soon as someone maps
//                             it: the preview shows its host just before it makes its own
//                             window there, so the host is gone in between
//   --vanish-at-child         destroys its window as soon as a child appears in it
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    unsigned width = 152, height = 112;
    bool inputOnly = false, vanishWhenShown = false, vanishAtChild = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
            std::sscanf(argv[++i], "%ux%u", &width, &height) == 2 && width && height && width <= 32767 &&
            height <= 32767)
            continue;
        if (!std::strcmp(argv[i], "--input-only")) inputOnly = true;
        else if (!std::strcmp(argv[i], "--vanish-when-shown")) vanishWhenShown = true;
        else if (!std::strcmp(argv[i], "--vanish-at-child")) vanishAtChild = true;
        else {
            std::fprintf(stderr, "host_window: unknown or bad option %s\n", argv[i]);
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "host_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x404040;
    attributes.event_mask = (vanishAtChild ? SubstructureNotifyMask : 0) | (vanishWhenShown ? StructureNotifyMask : 0);
    const Window window =
        inputOnly ? XCreateWindow(display, root, 100, 80, width, height, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                  &attributes)
                  : XCreateWindow(display, root, 100, 80, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "Preview host");
    if (!vanishWhenShown) XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    bool gone = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        const bool vanish = (vanishAtChild && event.type == CreateNotify && event.xcreatewindow.parent == window) ||
                            (vanishWhenShown && event.type == MapNotify && event.xmap.window == window);
        if (gone || !vanish) continue;
        XDestroyWindow(display, window);
        XSync(display, False);
        gone = true;
    }
}
