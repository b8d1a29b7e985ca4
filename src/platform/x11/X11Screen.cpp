// The screen's size: the default X screen, which the saver covers; and its pixels per inch as
// the desktop set them for fonts (Xft.dpi).
#include "X11Internal.h"

#include <cmath>
#include <cstdlib>

namespace Platform {

int ScreenWidth() { return DisplayWidth(X11Backend::Dpy(), X11Backend::ScreenNumber()); }
int ScreenHeight() { return DisplayHeight(X11Backend::Dpy(), X11Backend::ScreenNumber()); }

int ScreenDpi() {
    // The desktop's scaling lives in the Xft.dpi resource (GNOME, KDE, xrdb), as for every
    // program that draws text with Xft. Without it nothing is scaled: the server's idea of
    // the screen's millimetres is rarely true and no desktop scales by it.
    const char* value = XGetDefault(X11Backend::Dpy(), "Xft", "dpi");
    if (value == nullptr) return 96;
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    if (end == value || !(dpi >= 1 && dpi <= 10000)) return 96;
    return static_cast<int>(std::lround(dpi));
}

}  // namespace Platform
