// Native windows on Wayland. The saver's borderless top-level pop-up covers every output, the
// notes' output with its picture and the others black, above every other window; a captioned
// window (the dialog) is an xdg toplevel and a pop-up that takes no focus (the hint) an xdg
// popup of its owner (WaylandDialog.cpp). The application's own window is a record without a
// surface. A child of another program's window cannot exist here (Wayland has no foreign
// handles), so a preview finds no host and ends as one with a vanished host does.
#include "WaylandInternal.h"
#include "platform/Messages.h"

#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <memory>
#include <new>

namespace WaylandBackend {
namespace {

Platform::Handle lastHandle = 0;

// A window shown with a size has its surfaces: the saver covers every output there is, and
// the ones that come, also when none is left for a while.
bool CoverWanted(const WindowInfo& window) {
    return window.Type != Kind::App && window.Shown && window.Width > 0 && window.Height > 0;
}

// A saver surface's buffers follow its configured size at its output's scale, made once the
// two agree (a scale change comes in two parts); a compositor that keeps them apart longer than
// this gets buffers of the size it configured.
constexpr std::uint64_t LongestDisagreement = 250'000;  // microseconds

void FitBuffers(Surface& surface) {
    const Output* output = FindOutput(surface.OutputId);
    if (!output || !surface.Configured) return;
    // At a fractional scale the compositor tells the surface its scale itself, with the size;
    // the output's whole scale does not measure those buffers.
    if (DrawsFractional(surface)) {
        surface.DisagreeingSince = 0;
        if (!FractionalBuffersFit(surface)) SetUpBuffers(surface);
        return;
    }
    const WaylandSizes::Buffers made{surface.MadeWidth, surface.MadeHeight, surface.Scale};
    switch (WaylandSizes::SaverRebuild(surface.Width, surface.Height, made, WaylandSizes::LogicalPlace(output->Facts),
                                       output->Scale)) {
    case WaylandSizes::Rebuild::None:
        surface.DisagreeingSince = 0;
        break;
    case WaylandSizes::Rebuild::Now:
        surface.DisagreeingSince = 0;
        SetUpBuffers(surface);
        break;
    case WaylandSizes::Rebuild::Wait:
        if (surface.DisagreeingSince == 0) surface.DisagreeingSince = Platform::MonotonicMicroseconds();
        break;
    }
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* surface = static_cast<Surface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const Output* output = FindOutput(surface->OutputId);
    if (width == 0 && output) width = static_cast<uint32_t>(output->Width());
    if (height == 0 && output) height = static_cast<uint32_t>(output->Height());
    surface->Configured = true;
    surface->Width = static_cast<int>(width);
    surface->Height = static_cast<int>(height);
    FitBuffers(*surface);
}

// The compositor took the surface away. When its output is going, the output's removal comes
// before the answer to a round trip and takes the surface with it; when the output stays, the
// compositor closed the saver itself, as a toplevel's close asks, and the saver ends.
struct ClosedSurface {
    Platform::Handle Window;
    std::uint32_t OutputId;
};

void OnClosedSettled(void* data, wl_callback* callback, uint32_t) {
    std::unique_ptr<ClosedSurface> closed(static_cast<ClosedSurface*>(data));
    wl_callback_destroy(callback);
    if (FindOutput(closed->OutputId) && Find(closed->Window)) Post(closed->Window, WM_CLOSE, 0, 0);
}
const wl_callback_listener ClosedSettledListener = {OnClosedSettled};

void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* surface = static_cast<Surface*>(data);
    DestroyBuffers(*surface);
    if (!surface->Window) return;
    auto* closed = new (std::nothrow) ClosedSurface{surface->Window->Handle, surface->OutputId};
    if (!closed) return;
    wl_callback* sync = wl_display_sync(G().Display);
    wl_callback_add_listener(sync, &ClosedSettledListener, closed);
}

const zwlr_layer_surface_v1_listener LayerListener = {OnLayerConfigure, OnLayerClosed};

// The full-screen fallback (no layer shell): the toplevel's configure names the size, the
// xdg surface's configure closes the set.
void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* surface = static_cast<Surface*>(data);
    const Output* output = FindOutput(surface->OutputId);
    surface->Width = width > 0 ? width : (output ? output->Width() : 0);
    surface->Height = height > 0 ? height : (output ? output->Height() : 0);
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    auto* surface = static_cast<Surface*>(data);
    if (surface->Window) Post(surface->Window->Handle, WM_CLOSE, 0, 0);
}

const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr, nullptr};

void OnXdgSurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
    auto* surface = static_cast<Surface*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    surface->Configured = true;
    FitBuffers(*surface);
}

const xdg_surface_listener XdgSurfaceListener = {OnXdgSurfaceConfigure};

void Cover(WindowInfo& window, Output& output) {
    Globals& g = G();
    auto surface = std::make_unique<Surface>();
    surface->Window = &window;
    surface->OutputId = output.Id;
    surface->Scale = output.Scale;
    surface->Picture = &output == NotesOutput();
    surface->Proxy = wl_compositor_create_surface(g.Compositor);
    if (g.LayerShell) {
        surface->Layer = zwlr_layer_shell_v1_get_layer_surface(g.LayerShell, surface->Proxy, output.Proxy,
                                                               ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "prism-chorus");
        zwlr_layer_surface_v1_set_anchor(surface->Layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(surface->Layer, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(surface->Layer, -1);
        // A hosted run draws only: the host keeps the keyboard.
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            surface->Layer, Hosted() ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
                                     : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        zwlr_layer_surface_v1_add_listener(surface->Layer, &LayerListener, surface.get());
    } else {
        surface->XdgSurface = xdg_wm_base_get_xdg_surface(g.WmBase, surface->Proxy);
        xdg_surface_add_listener(surface->XdgSurface, &XdgSurfaceListener, surface.get());
        surface->Toplevel = xdg_surface_get_toplevel(surface->XdgSurface);
        xdg_toplevel_add_listener(surface->Toplevel, &ToplevelListener, surface.get());
        xdg_toplevel_set_title(surface->Toplevel, "Prism Chorus");
        xdg_toplevel_set_app_id(surface->Toplevel, AppId);
        xdg_toplevel_set_fullscreen(surface->Toplevel, output.Proxy);
    }
    WatchFractional(*surface);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(surface->Proxy);
    window.Surfaces.push_back(std::move(surface));
}

void Uncover(Surface& surface) {
    DestroyBuffers(surface);
    if (surface.Frame) wl_callback_destroy(surface.Frame);
    if (surface.Layer) zwlr_layer_surface_v1_destroy(surface.Layer);
    if (surface.Decoration) zxdg_toplevel_decoration_v1_destroy(surface.Decoration);
    if (surface.Popup) xdg_popup_destroy(surface.Popup);
    if (surface.Toplevel) xdg_toplevel_destroy(surface.Toplevel);
    if (surface.XdgSurface) xdg_surface_destroy(surface.XdgSurface);
    ForgetFractional(surface);
    ForgetSurface(surface.Proxy);
    wl_surface_destroy(surface.Proxy);
}

void UncoverAll(WindowInfo& window) {
    for (auto& surface : window.Surfaces) Uncover(*surface);
    window.Surfaces.clear();
}

// Shown with a size: every output covered (the saver) or the window mapped (a dialog, a hint),
// and the compositor's sizes known before the first frame is drawn. Hidden or 0 wide (a closing
// saver): the outputs show the desktop again.
void UpdateCovers(WindowInfo& window) {
    if (!CoverWanted(window)) {
        if (!window.Surfaces.empty()) {
            UncoverAll(window);
            Flush();
        }
        return;
    }
    if (!window.Surfaces.empty() || Lost()) return;
    if (window.Type == Kind::Dialog || window.Type == Kind::Box) {
        MapDialog(window);
        return;
    }
    if (window.Type == Kind::Hint) {
        MapHint(window);
        return;
    }
    for (auto& output : Outputs())
        if (output->Ready) Cover(window, *output);
    if (wl_display_roundtrip(G().Display) < 0) ConnectionLost();
    ApplyPointerShape();
}

}  // namespace

std::vector<std::unique_ptr<WindowInfo>>& Windows() {
    static auto* windows = new std::vector<std::unique_ptr<WindowInfo>>;
    return *windows;
}

WindowInfo* Find(Platform::Handle handle) {
    for (auto& window : Windows())
        if (window->Handle == handle) return window.get();
    return nullptr;
}

WindowInfo* SaverWindow() {
    for (auto& window : Windows())
        if (window->Saver && CoverWanted(*window)) return window.get();
    return nullptr;
}

bool NothingToShow() {
    const WindowInfo* saver = SaverWindow();
    return saver && saver->Surfaces.empty();
}

void SettleSurfaces() {
    WindowInfo* window = SaverWindow();
    if (!window) return;
    const std::uint64_t now = Platform::MonotonicMicroseconds();
    for (auto& surface : window->Surfaces)
        if (surface->DisagreeingSince != 0 && now - surface->DisagreeingSince > LongestDisagreement) {
            surface->DisagreeingSince = 0;
            SetUpBuffers(*surface);
        }
}

Surface* SurfaceOf(wl_surface* proxy) {
    for (auto& window : Windows())
        for (auto& surface : window->Surfaces)
            if (surface->Proxy == proxy) return surface.get();
    return nullptr;
}

void OutputAdded(Output& output) {
    WindowInfo* window = SaverWindow();
    if (!window || Lost()) return;
    Cover(*window, output);
    Flush();
}

void OutputRemoved(std::uint32_t id) {
    WindowInfo* window = SaverWindow();
    if (!window) return;
    auto& surfaces = window->Surfaces;
    auto found = std::find_if(surfaces.begin(), surfaces.end(), [id](const auto& s) { return s->OutputId == id; });
    if (found == surfaces.end()) return;
    Uncover(**found);
    surfaces.erase(found);
    // The picture goes with the notes' output, chosen anew when the one that went was it; with
    // no output left the saver waits for the next.
    const Output* notes = NotesOutput();
    for (auto& surface : surfaces) {
        const bool picture = notes && surface->OutputId == notes->Id;
        if (picture == surface->Picture) continue;
        surface->Picture = picture;
        if (surface->Configured) SetUpBuffers(*surface);  // tells the window its new size
    }
    Flush();
}

void OutputChanged(Output& output) {
    WindowInfo* window = SaverWindow();
    if (!window) return;
    for (auto& surface : window->Surfaces)
        if (surface->OutputId == output.Id) FitBuffers(*surface);
}

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

Handle CreateAppWindow(const std::string&) {
    auto window = std::make_unique<WindowInfo>();
    window->Handle = ++lastHandle;
    Windows().push_back(std::move(window));
    return lastHandle;
}

Handle CreateNativeWindow(const WindowSpec& request, MessageTarget* target) {
    // No window can be the child of another (a preview's host is another program's).
    if (request.Style & WS_CHILD) return 0;
    auto window = std::make_unique<WindowInfo>();
    window->Handle = ++lastHandle;
    window->Target = target;
    if ((request.Style & WS_CAPTION) == WS_CAPTION) window->Type = Kind::Dialog;
    else if (request.ExStyle & WS_EX_NOACTIVATE) window->Type = Kind::Hint;
    else window->Type = Kind::Saver;
    window->Saver = window->Type == Kind::Saver;
    window->Width = std::max(0, request.Width);
    window->Height = std::max(0, request.Height);
    window->X = request.X;
    window->Y = request.Y;
    window->Owner = request.Parent;
    window->Caption = request.Caption;
    window->Background = request.Background;
    Windows().push_back(std::move(window));
    return lastHandle;
}

void DestroyNativeWindow(Handle handle) {
    auto& windows = Windows();
    auto found = std::find_if(windows.begin(), windows.end(), [handle](const auto& w) { return w->Handle == handle; });
    if (found == windows.end()) return;
    UncoverAll(**found);
    windows.erase(found);
    Flush();
}

bool WindowExists(Handle handle) { return Find(handle) != nullptr; }

int WindowScale(Handle handle) {
    // The saver draws in device pixels itself; a dialog and its hint are designed at 96 dpi
    // and drawn at their output's scale.
    const WindowInfo* window = Find(handle);
    return window && !window->Saver ? window->Scale : 1;
}

void ShowNativeWindow(Handle handle, int command) {
    WindowInfo* window = Find(handle);
    if (!window) return;
    window->Shown = command != SW_HIDE;
    UpdateCovers(*window);
}

bool OuterRect(Handle handle, Rect& rect) {
    const WindowInfo* window = Find(handle);
    if (!window) return false;
    // A client cannot know where the compositor put its window: each window's corner is the
    // origin of its own screen (a hint's place is its owner's).
    rect = window->Type == Kind::Hint ? Rect{window->X, window->Y, window->X + window->Width, window->Y + window->Height}
                                      : Rect{0, 0, window->Width, window->Height};
    return true;
}

void MoveNativeWindow(Handle handle, int x, int y, int width, int height) {
    WindowInfo* window = Find(handle);
    if (!window) return;
    // The compositor decides where the surfaces are, and how large the saver's; a size of 0 (a
    // closing saver) takes them away. A dialog or a hint keeps the size asked for.
    const bool resized = window->Width != std::max(0, width) || window->Height != std::max(0, height);
    window->Width = std::max(0, width);
    window->Height = std::max(0, height);
    window->X = x;
    window->Y = y;
    if (resized && !window->Saver && !window->Surfaces.empty()) {
        for (auto& surface : window->Surfaces) Uncover(*surface);
        window->Surfaces.clear();
    }
    UpdateCovers(*window);
}

bool PlaceWindow(Handle handle, Handle, int, int, int cx, int cy, unsigned flags) {
    WindowInfo* window = Find(handle);
    if (!window) return false;
    if (!(flags & SWP_NOSIZE)) MoveNativeWindow(handle, 0, 0, cx, cy);
    return true;
}

Rect FrameInsets(std::uint32_t style, std::uint32_t) {
    // The compositor's frame lies outside our surface; our own title strip lies inside it.
    if ((style & WS_CAPTION) == WS_CAPTION && !G().Decorations) return Rect{0, TitleStripHeight, 0, 0};
    return Rect{};
}

void SetCaption(Handle handle, const std::string& caption) {
    WindowInfo* window = Find(handle);
    if (!window) return;
    window->Caption = caption;
    for (auto& surface : window->Surfaces)
        if (surface->Toplevel) xdg_toplevel_set_title(surface->Toplevel, caption.c_str());
}

void InvalidateWindow(Handle handle) {
    if (WindowInfo* window = Find(handle)) window->NeedsPaint = true;
}

bool OnCovers(Handle handle, int x, int y) {
    // The saver's other outputs, in its client pixels (the notes' output's device pixels from
    // its corner): input there is the saver's, as the input listeners hand it over.
    const WindowInfo* window = Find(handle);
    const Output* notes = NotesOutput();
    if (!window || !notes || window->Surfaces.empty()) return false;
    const double globalX = notes->X + static_cast<double>(x) / NotesScale();
    const double globalY = notes->Y + static_cast<double>(y) / NotesScale();
    for (const auto& surface : window->Surfaces) {
        const Output* output = FindOutput(surface->OutputId);
        if (surface->Picture || !output) continue;
        if (globalX >= output->X && globalY >= output->Y && globalX < output->X + output->Width() &&
            globalY < output->Y + output->Height())
            return true;
    }
    return false;
}

void SetImeMode(Handle, int) {}  // no input method is opened for our windows
void FocusWindow(Handle) {}      // the compositor gives the keyboard to the window mapped last

std::intptr_t DefaultWindowProc(Handle handle, Message& message) {
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_CLOSE) Post(handle, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace WaylandPlatform
