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

namespace WaylandBackend {
namespace {

bool lost = false;
std::string notesName;

// ---- an output --------------------------------------------------------------------------

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->ModeWidth = width;
    output->ModeHeight = height;
}

void OnDone(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    const bool first = !output->Ready;
    const bool rescaled = output->PendingScale != output->Scale;
    output->Scale = output->PendingScale;
    output->Ready = true;
    if (first) OutputAdded(*output);
    else if (rescaled) OutputChanged(*output);
}

void OnScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->PendingScale = std::max(1, factor);
}

const wl_output_listener OutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* output = static_cast<Output*>(data);
    output->X = x;
    output->Y = y;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* output = static_cast<Output*>(data);
    const bool changed = output->Ready && (width != output->LogicalWidth || height != output->LogicalHeight);
    output->LogicalWidth = width;
    output->LogicalHeight = height;
    if (changed) OutputChanged(*output);
}

void OnXdgDone(void*, zxdg_output_v1*) {}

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
        output->Proxy = Bind<wl_output>(registry, id, &wl_output_interface, version, 3);
        wl_output_add_listener(output->Proxy, &OutputListener, output.get());
        WatchLogicalPlace(*output);
        Outputs().push_back(std::move(output));
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t id) {
    auto& outputs = Outputs();
    auto found = std::find_if(outputs.begin(), outputs.end(), [id](const auto& o) { return o->Id == id; });
    if (found == outputs.end()) return;
    OutputRemoved(id);
    if ((*found)->Xdg) zxdg_output_v1_destroy((*found)->Xdg);
    wl_output_destroy((*found)->Proxy);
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

int Output::Width() const { return LogicalWidth > 0 ? LogicalWidth : ModeWidth / std::max(1, Scale); }
int Output::Height() const { return LogicalHeight > 0 ? LogicalHeight : ModeHeight / std::max(1, Scale); }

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

void ChooseNotesOutput(const std::string& name) { notesName = name; }

Output* NotesOutput() {
    Output* first = nullptr;
    for (auto& output : Outputs()) {
        if (!output->Ready) continue;
        if (!notesName.empty() && output->Name == notesName) return output.get();
        if (!first) first = output.get();
    }
    return first;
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
        if (errno == EAGAIN) return true;  // the socket is full; the rest goes with the next flush
        ConnectionLost();
        return false;
    }
    return true;
}

void ConnectionLost() {
    if (lost) return;
    lost = true;
    Posix::RequestTermination();
}

bool Lost() { return lost; }

bool Hosted() { return G().Seat == nullptr; }

}  // namespace WaylandBackend
