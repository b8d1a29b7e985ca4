// Preloaded into the saver (LD_PRELOAD) by the resize case: right after the saver's first
// reading of its host window's size (XGetGeometry), the window gets the size in
// $PRISM_RESIZE_TO through a connection of its own, before the saver's next request. That is
// the narrowest moment a host can resize at, which a host outside the process hits only by
// chance; here it is hit every time. The host window is the one after --window-id.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

unsigned long NamedWindow() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string flag = std::string("--window-id") + '\0';
    const std::size_t at = text.find(flag);
    if (at == std::string::npos) return 0;
    return std::strtoul(text.c_str() + at + flag.size(), nullptr, 0);
}

void Resize(unsigned long window) {
    unsigned width = 0, height = 0;
    const char* size = std::getenv("PRISM_RESIZE_TO");
    if (!size || std::sscanf(size, "%ux%u", &width, &height) != 2) return;
    Display* own = XOpenDisplay(nullptr);
    if (!own) return;
    XResizeWindow(own, window, width, height);
    XSync(own, False);
    XCloseDisplay(own);
    std::fprintf(stderr, "resize_between_reads: window 0x%lx resized to %ux%u\n", window, width, height);
}

}  // namespace

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth) {
    using Real = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetGeometry"));
    static bool done = false;
    const Status status = real(display, drawable, root, x, y, width, height, border, depth);
    if (!done && status != 0 && drawable == NamedWindow()) {
        done = true;
        Resize(drawable);
    }
    return status;
}
