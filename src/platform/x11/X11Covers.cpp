// The black covers of the monitors beside the primary one. The saver's full-screen window
// covers the primary monitor only (its notes are made for one screen); while it shows, every
// other monitor gets a plain black override-redirect window of its own, kept just beneath the
// saver's, whose pointer and key input is the saver's: it reaches the saver's window in that
// window's client coordinates, so the same rules end the run wherever the pointer is.
#include "X11Internal.h"

namespace X11Backend {
namespace {

Window owner = 0;  // the saver's window while covers show for it
struct Cover {
    Window window;
    MonitorRect place;  // on the root window
};
std::vector<Cover> covers;

constexpr long CoverEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | StructureNotifyMask | VisibilityChangeMask;

bool Inside(const MonitorRect& inner, const MonitorRect& outer) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

bool IsCover(Window window) {
    const WindowInfo* info = Find(window);
    return info != nullptr && info->Type == Kind::Cover && !info->DestroyedByUs;
}

Window MakeCover(const MonitorRect& monitor) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = PixelOf(0);
    attributes.border_pixel = 0;
    attributes.colormap = TheColormap();
    attributes.event_mask = CoverEventMask;
    attributes.override_redirect = True;
    const Window cover = XCreateWindow(Dpy(), Root(), monitor.X, monitor.Y, static_cast<unsigned>(monitor.Width),
                                       static_cast<unsigned>(monitor.Height), 0, TheDepth(), InputOutput,
                                       TheVisual(), CWBackPixel | CWBorderPixel | CWColormap | CWEventMask |
                                       CWOverrideRedirect, &attributes);
    WindowInfo info;
    info.Type = Kind::Cover;
    info.Parent = Root();
    info.Width = monitor.Width;
    info.Height = monitor.Height;
    info.Shown = info.Mapped = true;
    Windows()[cover] = info;
    ApplyPointer(cover);  // hidden over the covers as over the saver
    return cover;
}

void RemoveCovers() {
    for (const Cover& cover : covers) {
        if (!IsCover(cover.window)) continue;  // gone already
        Find(cover.window)->DestroyedByUs = true;  // the entry goes with its DestroyNotify
        XDestroyWindow(Dpy(), cover.window);
    }
    if (!covers.empty()) XFlush(Dpy());
    covers.clear();
    owner = 0;
}

// The saver's window's corner on the root window.
bool OwnerOrigin(int& x, int& y) {
    ErrorTrap trap;
    Window child = 0;
    return XTranslateCoordinates(Dpy(), owner, Root(), 0, 0, &x, &y, &child) && !trap.Failed();
}

}  // namespace

bool IsSaverScreen(const WindowInfo& info) {
    MonitorRect primary;
    return info.Type == Kind::Popup && info.Topmost && !info.NoActivate && !info.Hosted &&
           PrimaryMonitor(primary) && info.Width == primary.Width && info.Height == primary.Height;
}

void ShowCovers(Window saver) {
    if (saver == owner) return;
    RemoveCovers();
    MonitorRect primary;
    if (!PrimaryMonitor(primary)) return;
    owner = saver;
    for (const MonitorRect& monitor : Monitors())
        if (!Inside(monitor, primary)) covers.push_back(Cover{MakeCover(monitor), monitor});
    for (const Cover& cover : covers) XMapWindow(Dpy(), cover.window);
}

void StackCoversUnder(Window saver) {
    if (saver != owner || covers.empty()) return;
    std::vector<Window> order{saver};
    for (const Cover& cover : covers) order.push_back(cover.window);
    XRestackWindows(Dpy(), order.data(), static_cast<int>(order.size()));
}

void RemoveCoversOf(Window saver) {
    if (saver == owner) RemoveCovers();
}

void RouteCoverEvent(XEvent& event) {
    if (owner == 0 || !IsCover(event.xany.window)) return;
    switch (event.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case EnterNotify: {
        // Where the pointer is over the saver's client area (outside it, here): the pointer's
        // place on the root less the saver's own.
        int ownerX = 0, ownerY = 0;
        if (!OwnerOrigin(ownerX, ownerY)) return;
        if (event.type == MotionNotify) {
            event.xmotion.x = event.xmotion.x_root - ownerX;
            event.xmotion.y = event.xmotion.y_root - ownerY;
        } else if (event.type == EnterNotify) {
            event.xcrossing.x = event.xcrossing.x_root - ownerX;
            event.xcrossing.y = event.xcrossing.y_root - ownerY;
        } else {
            event.xbutton.x = event.xbutton.x_root - ownerX;
            event.xbutton.y = event.xbutton.y_root - ownerY;
        }
        event.xany.window = owner;
        break;
    }
    case KeyPress:
    case KeyRelease:
        // Keys go to the saver's window, which holds the focus; should one land here, it is
        // the saver's all the same.
        event.xany.window = owner;
        break;
    case VisibilityNotify:
        // Another window came over a cover: the saver's window rises, and its covers with it.
        if (event.xvisibility.state != VisibilityUnobscured) event.xany.window = owner;
        break;
    default:
        break;
    }
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

bool OnCovers(Handle window, int x, int y) {
    if (owner == 0 || static_cast<Window>(window) != owner) return false;
    int ownerX = 0, ownerY = 0;
    if (!OwnerOrigin(ownerX, ownerY)) return false;
    const int rootX = x + ownerX, rootY = y + ownerY;
    for (const Cover& cover : covers) {
        const MonitorRect& place = cover.place;
        if (rootX >= place.X && rootY >= place.Y && rootX < place.X + place.Width && rootY < place.Y + place.Height)
            return true;
    }
    return false;
}

}  // namespace X11Platform
