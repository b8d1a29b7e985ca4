// The monitors of the X screen: the primary one first, the others after it. The saver's
// screen is the primary monitor, and its corner is the origin of screen coordinates, as on
// Windows. With one monitor, or a server that tells nothing of monitors, the list is empty
// and the whole X screen is the screen, as it always was.
//
// The list is asked for with one Xinerama QueryScreens request, sent as a plain request like
// the blank cursor's: a server with RandR answers it from RandR's own monitor list (the
// monitors of RandR 1.5, virtual ones made by xrandr --setmonitor included, or the outputs'
// CRTCs before 1.5) with the primary output's first, and a server with real Xinerama from its
// screens, the first screen first. libXrandr would bring in libXrender too, over 100 KB
// resident for one question asked once. Kept in a file of its own: Xlibint.h defines min and
// max.
#include "X11Internal.h"

#include "X11RequestCalls.h"  // Xlibint.h
#include <X11/extensions/panoramiXproto.h>

namespace X11Backend {
namespace {

// Far more than any desk has; the rest of a longer answer is read and dropped.
constexpr CARD32 MostMonitors = 64;

void Add(std::vector<MonitorRect>& list, const MonitorRect& monitor) {
    if (monitor.Width <= 0 || monitor.Height <= 0) return;
    // A mirrored output shows what another shows: one monitor, one entry.
    for (const MonitorRect& known : list)
        if (known.X == monitor.X && known.Y == monitor.Y && known.Width == monitor.Width &&
            known.Height == monitor.Height)
            return;
    list.push_back(monitor);
}

std::vector<MonitorRect> ReadMonitors() {
    std::vector<MonitorRect> list;
    Display* dpy = Dpy();  // the name the request macros use
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(dpy, "XINERAMA", &opcode, &firstEvent, &firstError)) return list;
    ErrorTrap trap;  // an error answers the request; the trap keeps it from the log
    LockDisplay(dpy);
    xXineramaQueryScreensReq* request = nullptr;
    GetReq(XineramaQueryScreens, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->panoramiXReqType = X_XineramaQueryScreens;
    xXineramaQueryScreensReply reply{};
    if (_XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
        for (CARD32 i = 0; i < reply.number; ++i) {
            xXineramaScreenInfo screen{};
            _XRead(dpy, reinterpret_cast<char*>(&screen), sz_XineramaScreenInfo);
            if (i < MostMonitors) Add(list, MonitorRect{screen.x_org, screen.y_org, screen.width, screen.height});
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    if (trap.Failed() || list.size() < 2) return {};
    return list;
}

}  // namespace

const std::vector<MonitorRect>& Monitors() {
    // Read once: the saver runs on the monitors it started on.
    static const std::vector<MonitorRect>* const list = new std::vector<MonitorRect>(ReadMonitors());
    return *list;
}

bool PrimaryMonitor(MonitorRect& primary) {
    if (HostWindow() != 0 || Monitors().empty()) return false;
    primary = Monitors().front();
    return true;
}

int OriginX() {
    MonitorRect primary;
    return PrimaryMonitor(primary) ? primary.X : 0;
}

int OriginY() {
    MonitorRect primary;
    return PrimaryMonitor(primary) ? primary.Y : 0;
}

}  // namespace X11Backend
