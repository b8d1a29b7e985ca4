// A host that resizes its window right after starting the saver in it, as MATE's full-screen
// preview can: it makes a window of the first size, starts the command given with
// "--window-id ID" added, and gives the window the second size the moment the saver watches
// it for changes (StructureNotify in the window's event masks). It prints "ID PID" and stays
// until it is killed; the saver goes with its window when the host's connection closes.
//   resizing_host WxH WxH command [argument...]
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool ParseSize(const char* text, unsigned& width, unsigned& height) {
    return std::sscanf(text, "%ux%u", &width, &height) == 2 && width > 0 && height > 0 && width <= 32767 &&
           height <= 32767;
}

// Whether a client other than this one selected StructureNotify on the window.
bool Watched(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) &&
           ((attributes.all_event_masks & ~attributes.your_event_mask) & StructureNotifyMask) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 0, height = 0, newWidth = 0, newHeight = 0;
    if (argc < 4 || !ParseSize(argv[1], width, height) || !ParseSize(argv[2], newWidth, newHeight)) {
        std::fprintf(stderr, "usage: resizing_host WxH WxH command [argument...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "resizing_host: cannot open the display\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x404040;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, window, "Resizing host");
    XMapWindow(display, window);
    XSync(display, False);

    const std::string id = std::to_string(window);
    std::vector<char*> command(argv + 3, argv + argc);
    command.push_back(const_cast<char*>("--window-id"));
    command.push_back(const_cast<char*>(id.c_str()));
    command.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command.data());
        std::perror("resizing_host: exec");
        _exit(127);
    }
    // A round trip a poll: the resize follows the saver's watch by well under a millisecond.
    while (!Watched(display, window)) usleep(200);
    XResizeWindow(display, window, newWidth, newHeight);
    XSync(display, False);
    std::printf("%lu %d\n", window, static_cast<int>(child));
    std::fflush(stdout);
    for (;;) pause();
}
