// The connection to the compositor: the globals we use, the outputs with their names,
// logical places, sizes and scales (xdg-output), and the seat. Outputs that come and go
// during the run are covered and dropped as they do.
#include "WaylandInternal.h"
#include "platform/posix/PosixSignals.h"

#include "relative-pointer-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace WaylandBackend {
namespace {

bool lost = false;
std::string notesName;
std::uint32_t notesId = 0;

// The notes' output by the usual rule: the one named, else the first ready one.
std::uint32_t PickNotesOutput() {
    Output* first = nullptr;
    for (auto& output : Outputs()) {
        if (!output->Ready) continue;
        if (!notesName.empty() && output->Name == notesName) return output->Id;
        if (!first) first = output.get();
    }
    return first ? first->Id : 0;
}

// ---- an output --------------------------------------------------------------------------

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
    auto* output = static_cast<Output*>(data);
    output->Pending.GeometryX = x;
    output->Pending.GeometryY = y;
    output->Pending.Transform = transform;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->Pending.ModeWidth = width;
    output->Pending.ModeHeight = height;
}

void OnScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->Pending.Scale = std::max(1, factor);
}

// What the output told since its last done holds from now on, all at once: a scale and a size
// that change together are seen together. The first time, it is covered; later, a change of
// its place, size or scale reaches the surfaces on it. Where xdg-output is offered, an output
// is taken only once it told its name and logical place (its first wl_output.done comes before
// them).
void Settle(Output& output) {
    if (output.Xdg && !output.Pending.Xdg) return;
    const WaylandSizes::Place before = WaylandSizes::LogicalPlace(output.Facts);
    const bool rescaled = output.Pending.Scale != output.Facts.Scale;
    output.Facts = output.Pending;
    const WaylandSizes::Place now = WaylandSizes::LogicalPlace(output.Facts);
    output.X = now.X;
    output.Y = now.Y;
    output.Scale = output.Facts.Scale;
    if (!output.Ready) {
        output.Ready = true;
        if (notesId == 0) notesId = output.Id;  // the first to come when there was none
        OutputAdded(output);
    } else if (rescaled || now != before) {
        OutputChanged(output);
    }
}

void OnDone(void* data, wl_output*) { Settle(*static_cast<Output*>(data)); }

const wl_output_listener OutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* output = static_cast<Output*>(data);
    output->Pending.XdgX = x;
    output->Pending.XdgY = y;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* output = static_cast<Output*>(data);
    output->Pending.Xdg = true;
    output->Pending.XdgWidth = width;
    output->Pending.XdgHeight = height;
}

// Before version 3 xdg-output closes its own set of facts; from 3 on wl_output.done does.
void OnXdgDone(void* data, zxdg_output_v1*) { Settle(*static_cast<Output*>(data)); }

void OnXdgName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->Name = name ? name : ""; }

void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener XdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                   OnXdgDescription};

void WatchLogicalPlace(Output& output) {
    if (!G().OutputManager || output.Xdg) return;
    output.Xdg = zxdg_output_manager_v1_get_xdg_output(G().OutputManager, output.Proxy);
    zxdg_output_v1_add_listener(output.Xdg, &XdgOutputListener, &output);
}

// ---- the registry ------------------------------------------------------------------------

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener WmBaseListener = {OnPing};

void OnSeatCapabilities(void*, wl_seat*, uint32_t capabilities) { SeatChanged(capabilities); }
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener SeatListener = {OnSeatCapabilities, OnSeatName};

template <class T>
T* Bind(wl_registry* registry, uint32_t id, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, id, interface, std::min(offered, wanted)));
}

void OnGlobal(void*, wl_registry* registry, uint32_t id, const char* interface, uint32_t version) {
    Globals& g = G();
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !g.Compositor) {
        g.Compositor = Bind<wl_compositor>(registry, id, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g.Shm) {
        g.Shm = Bind<wl_shm>(registry, id, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.Seat) {
        g.Seat = Bind<wl_seat>(registry, id, &wl_seat_interface, version, 5);
        wl_seat_add_listener(g.Seat, &SeatListener, nullptr);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !g.LayerShell) {
        g.LayerShell = Bind<zwlr_layer_shell_v1>(registry, id, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !g.WmBase) {
        g.WmBase = Bind<xdg_wm_base>(registry, id, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(g.WmBase, &WmBaseListener, nullptr);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !g.OutputManager) {
        g.OutputManager = Bind<zxdg_output_manager_v1>(registry, id, &zxdg_output_manager_v1_interface, version, 3);
        for (auto& output : Outputs()) WatchLogicalPlace(*output);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !g.Decorations) {
        g.Decorations = Bind<zxdg_decoration_manager_v1>(registry, id, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (BindFractional(registry, id, interface)) {
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0 && !g.RelativePointers) {
        g.RelativePointers = Bind<zwp_relative_pointer_manager_v1>(registry, id, &zwp_relative_pointer_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->Id = id;
        output->Version = std::min(version, 3u);
        output->Proxy = Bind<wl_output>(registry, id, &wl_output_interface, version, 3);
        wl_output_add_listener(output->Proxy, &OutputListener, output.get());
        WatchLogicalPlace(*output);
        Outputs().push_back(std::move(output));
    }
}

void Forget(Output& output) {
    if (output.Xdg) zxdg_output_v1_destroy(output.Xdg);
    // From version 3 the compositor is told, and lets go of its side too.
    if (output.Version >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(output.Proxy);
    else wl_output_destroy(output.Proxy);
}

void OnGlobalRemove(void*, wl_registry*, uint32_t id) {
    auto& outputs = Outputs();
    auto found = std::find_if(outputs.begin(), outputs.end(), [id](const auto& o) { return o->Id == id; });
    if (found == outputs.end()) return;
    // Gone for the choice first: the notes' output, if it was this one, is chosen again among
    // the others (none: it stays unchosen until one comes).
    (*found)->Ready = false;
    if (notesId == id) notesId = PickNotesOutput();
    OutputRemoved(id);
    Forget(**found);
    outputs.erase(found);
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

std::string OutputNames() {
    std::string names;
    for (const auto& output : Outputs()) names += (names.empty() ? "" : ", ") + output->Name;
    return names;
}

}  // namespace

Globals& G() {
    static Globals globals;
    return globals;
}

int Output::Width() const { return WaylandSizes::LogicalPlace(Facts).Width; }
int Output::Height() const { return WaylandSizes::LogicalPlace(Facts).Height; }

std::vector<std::unique_ptr<Output>>& Outputs() {
    static auto* outputs = new std::vector<std::unique_ptr<Output>>;
    return *outputs;
}

Output* FindOutput(std::uint32_t id) {
    for (auto& output : Outputs())
        if (output->Id == id) return output.get();
    return nullptr;
}

Output* OutputOf(wl_output* proxy) {
    for (auto& output : Outputs())
        if (output->Proxy == proxy) return output.get();
    return nullptr;
}

void ChooseNotesOutput(const std::string& name) {
    notesName = name;
    notesId = PickNotesOutput();
}

Output* NotesOutput() {
    Output* output = notesId ? FindOutput(notesId) : nullptr;
    return output && output->Ready ? output : nullptr;
}

bool Connect(const std::string& notesOutput, std::string& error) {
    Globals& g = G();
    // With $WAYLAND_SOCKET (swaylock-plugin) the connection handed over is taken; otherwise
    // $WAYLAND_DISPLAY names the compositor's socket.
    g.Display = wl_display_connect(nullptr);
    if (!g.Display) {
        error = "cannot connect to a Wayland compositor (is WAYLAND_DISPLAY set?)";
        return false;
    }
    g.Registry = wl_display_get_registry(g.Display);
    wl_registry_add_listener(g.Registry, &RegistryListener, nullptr);
    // The first round trip brings the globals; the second the outputs' and the seat's state.
    if (wl_display_roundtrip(g.Display) < 0 || wl_display_roundtrip(g.Display) < 0) {
        error = "the Wayland compositor closed the connection at once";
        return false;
    }
    if (!g.Compositor || !g.Shm || (!g.LayerShell && !g.WmBase)) {
        error = "the Wayland compositor offers no way to cover the screen (neither the wlr layer shell nor xdg-shell)";
        return false;
    }
    if (NotesOutput() == nullptr) {
        error = "the Wayland compositor announced no output";
        return false;
    }
    std::string wanted = notesOutput;
    const char* plugin = std::getenv("SWAYLOCK_PLUGIN_OUTPUT_NAME");
    if (wanted.empty() && plugin) wanted = plugin;
    ChooseNotesOutput(wanted);
    if (!notesOutput.empty() && NotesOutput()->Name != notesOutput) {
        error = "there is no output named '" + notesOutput + "' (the outputs: " + OutputNames() + ")";
        return false;
    }
    return true;
}

bool Flush() {
    if (lost) return false;
    while (wl_display_flush(G().Display) < 0) {
        if (errno != EAGAIN) {
            ConnectionLost();
            return false;
        }
        // The socket is full: what is left goes once the compositor has read some of it. A
        // signal ends the wait (the queue then closes the run; the rest goes with a later flush).
        pollfd fds[2] = {{wl_display_get_fd(G().Display), POLLOUT, 0}, {Posix::WakeFd(), POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) {
            ConnectionLost();
            return false;
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) return true;
    }
    return true;
}

void Disconnect() {
    Globals& g = G();
    if (!g.Display) return;
    SeatChanged(0);  // the pointer and the keyboard go first
    for (auto& output : Outputs()) Forget(*output);
    Outputs().clear();
    notesId = 0;
    ReleaseFractional();
    ReleaseSharedPools();
    if (g.RelativePointers) zwp_relative_pointer_manager_v1_destroy(g.RelativePointers);
    if (g.Decorations) zxdg_decoration_manager_v1_destroy(g.Decorations);
    if (g.OutputManager) zxdg_output_manager_v1_destroy(g.OutputManager);
    if (g.WmBase) xdg_wm_base_destroy(g.WmBase);
    // The layer shell's destroy request came in its version 3; only our side of it goes.
    if (g.LayerShell) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(g.LayerShell));
    if (g.Seat) wl_seat_destroy(g.Seat);
    if (g.Shm) wl_shm_destroy(g.Shm);
    if (g.Compositor) wl_compositor_destroy(g.Compositor);
    if (g.Registry) wl_registry_destroy(g.Registry);
    wl_display_disconnect(g.Display);
    g = Globals{};
}

void ConnectionLost() {
    if (lost) return;
    lost = true;
    Posix::RequestTermination();
}

bool Lost() { return lost; }

bool Hosted() { return G().Seat == nullptr; }

}  // namespace WaylandBackend
