// The screen's size: the default X screen, which the saver covers.
#include "X11Internal.h"

namespace Platform {

int ScreenWidth() { return DisplayWidth(X11Backend::Dpy(), X11Backend::ScreenNumber()); }
int ScreenHeight() { return DisplayHeight(X11Backend::Dpy(), X11Backend::ScreenNumber()); }

}  // namespace Platform
