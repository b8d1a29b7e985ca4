// Message boxes on Wayland: the saver's only box is an error, and the screen it covers has
// nobody to answer one (under swaylock-plugin, or above a locked session), so the text goes to
// stderr, as a hosted X11 run does, and counts as answered. The dialog's boxes run on X11.
#include "WaylandInternal.h"
#include "platform/Messages.h"

#include <cstdio>

namespace WaylandPlatform {

int ShowMessageBox(Handle, const std::string& text, const std::string&, unsigned) {
    std::fprintf(stderr, "prism-chorus: %s\n", text.c_str());
    return IDOK;
}

}  // namespace WaylandPlatform
