// Preloaded into the saver (LD_PRELOAD) by the resize case: right after the saver's first
// reading of its host window's size (XGetGeometry), the window gets the size in
// $PRISM_RESIZE_TO through a connection of its own, before the saver's next request. That is
// the narrowest moment a host can resize at, which a host outside the process hits only by
// chance; here it is hit every time. The host window is the one after --window-id. The saver
// loads libX11 with dlopen and calls XGetGeometry through dlsym, past any preloaded stand-in;
// libX11's own call of _XReply for the reply goes through its symbol table, so the stand-in
// waits there, for the reply of a GetGeometry request that XGetGeometry made.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>

// After the C++ headers: Xlibint.h defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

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

extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard) {
    using Real = Status (*)(Display*, xReply*, int, Bool);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
    static bool done = false;
    // The request this reply answers, and who asked: libX11's XGetGeometry, not the geometry
    // that XGetWindowAttributes reads along with the attributes.
    const auto* request = reinterpret_cast<const xResourceReq*>(display->last_req);
    Dl_info caller{};
    const bool geometry = !done && request != nullptr && request->reqType == X_GetGeometry &&
                          dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_sname != nullptr &&
                          std::strcmp(caller.dli_sname, "XGetGeometry") == 0;
    const Status status = real(display, reply, extra, discard);
    if (geometry && status != 0 && request->id == NamedWindow()) {
        done = true;
        Resize(request->id);
    }
    return status;
}
