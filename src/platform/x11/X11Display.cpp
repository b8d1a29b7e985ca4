// The one connection to the X server, its visual, interned atoms, and the error handling: an
// X error is never a reason to abort here (a window of the preview host may vanish between
// two requests); code that needs to know traps the errors of its own requests. A lost
// connection ends the run with 0, as does a hosted run's host window gone (X11Hosted.cpp).
#include "X11Internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <map>
#include <unistd.h>

namespace X11Backend {
namespace {

struct Connection {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool direct = false;
    int redShift = 0, greenShift = 0, blueShift = 0;
    int redBits = 0, greenBits = 0, blueBits = 0;
    std::map<std::string, Atom> atoms;
};

// Never destroyed: forms may be destroyed during process exit and still call us.
Connection& State() {
    static Connection* connection = new Connection;
    return *connection;
}

ErrorTrap* innermostTrap = nullptr;

int OnXError(Display*, XErrorEvent* error) {
    for (ErrorTrap* trap = innermostTrap; trap; trap = trap->Outer())
        if (trap->Record(error->serial, error->error_code)) return 0;
    UntrappedError(*error);
    return 0;
}

// The server is gone: nothing is left to draw into or to clean up there, so the run ends as
// a close would, with 0. Xlib exits if this returns; _exit skips the destructors that would
// talk to the dead connection.
int OnConnectionLost(Display*) { _exit(0); }

void MaskShift(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    if (!mask) return;
    while (!(mask & 1)) { mask >>= 1; ++shift; }
    while (mask & 1) { mask >>= 1; ++bits; }
}

}  // namespace

ErrorTrap::ErrorTrap() : first_(NextRequest(Dpy())), outer_(innermostTrap) { innermostTrap = this; }

ErrorTrap::~ErrorTrap() {
    // Errors of our requests may still be on their way; wait for them so that they do not
    // reach the trap outside this one.
    if (NextRequest(Dpy()) - 1 > LastKnownRequestProcessed(Dpy())) XSync(Dpy(), False);
    innermostTrap = outer_;
}

bool ErrorTrap::Failed() {
    XSync(Dpy(), False);
    return error_ != 0;
}

bool ErrorTrap::Record(unsigned long serial, unsigned char code) {
    if (serial < first_) return false;
    if (!error_) error_ = code;
    return true;
}

bool OpenConnection() {
    Connection& state = State();
    state.display = XOpenDisplay(nullptr);
    if (!state.display) return false;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnConnectionLost);
    state.screen = DefaultScreen(state.display);
    state.root = RootWindow(state.display, state.screen);
    state.visual = DefaultVisual(state.display, state.screen);
    state.depth = DefaultDepth(state.display, state.screen);
    state.colormap = DefaultColormap(state.display, state.screen);
    MaskShift(state.visual->red_mask, state.redShift, state.redBits);
    MaskShift(state.visual->green_mask, state.greenShift, state.greenBits);
    MaskShift(state.visual->blue_mask, state.blueShift, state.blueBits);
    int bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(state.display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == state.depth) bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    state.direct = state.depth == 24 && bitsPerPixel == 32 && state.visual->red_mask == 0xFF0000 &&
                   state.visual->green_mask == 0xFF00 && state.visual->blue_mask == 0xFF;
    // A held key then repeats as presses alone, which is how Windows reports it.
    XkbSetDetectableAutoRepeat(state.display, True, nullptr);
    return true;
}

Display* Dpy() { return State().display; }
int ScreenNumber() { return State().screen; }
Window Root() { return State().root; }
Visual* TheVisual() { return State().visual; }
int TheDepth() { return State().depth; }
Colormap TheColormap() { return State().colormap; }
bool DirectPixels() { return State().direct; }

Atom AtomOf(const char* name) {
    auto& atoms = State().atoms;
    auto found = atoms.find(name);
    if (found != atoms.end()) return found->second;
    Atom atom = XInternAtom(Dpy(), name, False);
    atoms.emplace(name, atom);
    return atom;
}

unsigned long PixelOf(std::uint32_t rgb) {
    const Connection& s = State();
    auto part = [](std::uint32_t value, int bits, int shift) {
        return static_cast<unsigned long>(bits >= 8 ? value << (bits - 8) : value >> (8 - bits)) << shift;
    };
    return part((rgb >> 16) & 0xFF, s.redBits, s.redShift) | part((rgb >> 8) & 0xFF, s.greenBits, s.greenShift) |
           part(rgb & 0xFF, s.blueBits, s.blueShift);
}

std::uint32_t RgbOf(unsigned long pixel) {
    const Connection& s = State();
    auto part = [pixel](int bits, int shift) -> std::uint32_t {
        if (!bits) return 0;
        unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
        return static_cast<std::uint32_t>((value * 255) / ((1ul << bits) - 1));
    };
    return (part(s.redBits, s.redShift) << 16) | (part(s.greenBits, s.greenShift) << 8) |
           part(s.blueBits, s.blueShift);
}

void SetTitle(Window window, const std::string& title) {
    Display* display = Dpy();
    XTextProperty property{};
    char* list[] = {const_cast<char*>(title.c_str())};
    // A printable ASCII title is already the STRING that the conversion would make of it. Xlib's
    // converter (its locale tables and code, a few hundred KB resident) is loaded only for
    // other titles.
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return c >= ' ' && c <= '~'; });
    if (ascii) {
        property.value = reinterpret_cast<unsigned char*>(list[0]);
        property.encoding = XA_STRING;
        property.format = 8;
        property.nitems = title.size();
        XSetWMName(display, window, &property);
        XSetWMIconName(display, window, &property);
    } else if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) == Success) {
        XSetWMName(display, window, &property);
        XSetWMIconName(display, window, &property);
        XFree(property.value);
    } else {
        XChangeProperty(display, window, XA_WM_NAME, AtomOf("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    }
    XChangeProperty(display, window, AtomOf("_NET_WM_NAME"), AtomOf("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

}  // namespace X11Backend
