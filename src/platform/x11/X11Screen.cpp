// The screen's size: the default X screen, which the saver covers; in a hosted run the host's
// window, so the saver's full-screen rules make the picture for that window.
#include "X11Internal.h"

namespace Platform {
using namespace X11Backend;

int ScreenWidth() {
    int width = 0, height = 0;
    if (HostWindow() != 0 && HostSize(width, height)) return width;
    return DisplayWidth(Dpy(), ScreenNumber());
}

int ScreenHeight() {
    int width = 0, height = 0;
    if (HostWindow() != 0 && HostSize(width, height)) return height;
    return DisplayHeight(Dpy(), ScreenNumber());
}

}  // namespace Platform
