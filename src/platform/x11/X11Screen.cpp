// The screen's size: the primary monitor where RandR names several (X11Monitors.cpp), else
// the default X screen; the saver covers it. In a hosted run the host's window, so the
// saver's full-screen rules make the picture for that window. And its pixels
// per inch as the desktop set them for fonts (Xft.dpi).
#include "X11Internal.h"

#include <cstdlib>

namespace X11Platform {
using namespace X11Backend;

int ScreenWidth() {
    int width = 0, height = 0;
    if (HostWindow() != 0 && HostSize(width, height)) return width;
    MonitorRect primary;
    if (PrimaryMonitor(primary)) return primary.Width;
    return DisplayWidth(Dpy(), ScreenNumber());
}

int ScreenHeight() {
    int width = 0, height = 0;
    if (HostWindow() != 0 && HostSize(width, height)) return height;
    MonitorRect primary;
    if (PrimaryMonitor(primary)) return primary.Height;
    return DisplayHeight(Dpy(), ScreenNumber());
}

int ScreenDpi() {
    // The desktop's scaling lives in the Xft.dpi resource (GNOME, KDE, xrdb), as for every
    // program that draws text with Xft. Without it nothing is scaled: the server's idea of
    // the screen's millimetres is rarely true and no desktop scales by it.
    const char* value = XGetDefault(X11Backend::Dpy(), "Xft", "dpi");
    if (value == nullptr) return 96;
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    if (end == value || !(dpi >= 1 && dpi <= 10000)) return 96;
    return static_cast<int>(dpi + 0.5);  // rounded; libm is not linked for this one call
}

}  // namespace X11Platform
