// The monitors of the X screen, from RandR: the primary one first (the first one when none is
// marked), the others after it. The saver's screen is the primary monitor, and its origin is
// the origin of screen coordinates, as on Windows. With no RandR, or one monitor, the list is
// empty and the whole X screen is the screen, as it always was.
#include "X11Internal.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <dlfcn.h>

namespace X11Backend {
namespace {

// libXrandr is reached through dlopen, so that a run that never asks (a hosted one, a preview
// inside another program's window) never maps it. Once a function of it has run, the library
// stays loaded: Xlib keeps its hooks for the extension until the connection closes.
struct RandrLibrary {
    decltype(&::XRRQueryExtension) QueryExtension;
    decltype(&::XRRQueryVersion) QueryVersion;
    decltype(&::XRRGetMonitors) GetMonitors;
    decltype(&::XRRFreeMonitors) FreeMonitors;
    decltype(&::XRRGetScreenResourcesCurrent) GetScreenResourcesCurrent;
    decltype(&::XRRFreeScreenResources) FreeScreenResources;
    decltype(&::XRRGetCrtcInfo) GetCrtcInfo;
    decltype(&::XRRFreeCrtcInfo) FreeCrtcInfo;
    decltype(&::XRRGetOutputPrimary) GetOutputPrimary;
};

template <typename Function>
bool Find(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

const RandrLibrary* Randr() {
    static const RandrLibrary* const table = []() -> const RandrLibrary* {
        void* library = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        auto* found = new RandrLibrary;
        if (Find(library, "XRRQueryExtension", found->QueryExtension) &&
            Find(library, "XRRQueryVersion", found->QueryVersion) &&
            Find(library, "XRRGetMonitors", found->GetMonitors) &&
            Find(library, "XRRFreeMonitors", found->FreeMonitors) &&
            Find(library, "XRRGetScreenResourcesCurrent", found->GetScreenResourcesCurrent) &&
            Find(library, "XRRFreeScreenResources", found->FreeScreenResources) &&
            Find(library, "XRRGetCrtcInfo", found->GetCrtcInfo) &&
            Find(library, "XRRFreeCrtcInfo", found->FreeCrtcInfo) &&
            Find(library, "XRRGetOutputPrimary", found->GetOutputPrimary))
            return found;
        delete found;
        dlclose(library);  // nothing of it has run yet
        return nullptr;
    }();
    return table;
}

void Add(std::vector<MonitorRect>& list, const MonitorRect& monitor, bool primary) {
    if (monitor.Width <= 0 || monitor.Height <= 0) return;
    // A mirrored output shows what another shows: one monitor, one entry.
    for (const MonitorRect& known : list)
        if (known.X == monitor.X && known.Y == monitor.Y && known.Width == monitor.Width &&
            known.Height == monitor.Height)
            return;
    if (primary) list.insert(list.begin(), monitor);
    else list.push_back(monitor);
}

// RandR 1.5: the server's own list of monitors, virtual ones (xrandr --setmonitor) included.
// It is also what the server answers Xinerama clients with.
std::vector<MonitorRect> FromMonitorList(const RandrLibrary& randr) {
    std::vector<MonitorRect> list;
    int count = 0;
    XRRMonitorInfo* monitors = randr.GetMonitors(Dpy(), Root(), True, &count);
    if (monitors == nullptr) return list;
    bool primarySeen = false;
    for (int i = 0; i < count; ++i) {
        const bool primary = monitors[i].primary && !primarySeen;
        primarySeen = primarySeen || primary;
        Add(list, MonitorRect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height}, primary);
    }
    randr.FreeMonitors(monitors);
    return list;
}

// RandR 1.3 and 1.4: each CRTC that shows something is a monitor; the primary output's CRTC
// comes first.
std::vector<MonitorRect> FromCrtcs(const RandrLibrary& randr) {
    std::vector<MonitorRect> list;
    XRRScreenResources* resources = randr.GetScreenResourcesCurrent(Dpy(), Root());
    if (resources == nullptr) return list;
    const RROutput primaryOutput = randr.GetOutputPrimary(Dpy(), Root());
    bool primarySeen = false;
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = randr.GetCrtcInfo(Dpy(), resources, resources->crtcs[i]);
        if (crtc == nullptr) continue;
        if (crtc->mode != None && crtc->noutput > 0) {
            const bool primary = !primarySeen && primaryOutput != None &&
                                 std::find(crtc->outputs, crtc->outputs + crtc->noutput, primaryOutput) !=
                                     crtc->outputs + crtc->noutput;
            primarySeen = primarySeen || primary;
            Add(list,
                MonitorRect{crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height)},
                primary);
        }
        randr.FreeCrtcInfo(crtc);
    }
    randr.FreeScreenResources(resources);
    return list;
}

std::vector<MonitorRect> ReadMonitors() {
    const RandrLibrary* randr = Randr();
    int event = 0, error = 0, major = 0, minor = 0;
    if (randr == nullptr || !randr->QueryExtension(Dpy(), &event, &error) ||
        !randr->QueryVersion(Dpy(), &major, &minor))
        return {};
    ErrorTrap trap;  // a server that lies about its version answers with errors
    std::vector<MonitorRect> list;
    if (major > 1 || minor >= 5) list = FromMonitorList(*randr);
    else if (minor >= 3) list = FromCrtcs(*randr);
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
