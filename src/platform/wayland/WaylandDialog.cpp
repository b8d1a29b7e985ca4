// The settings dialog and its hint on Wayland: the dialog is an xdg toplevel of the size its
// layout gives (fixed, as on X11), framed by the compositor through xdg-decoration where it
// offers that (sway) and by a title strip of ours where it does not (weston, GNOME): the
// caption, a close box, and a strip that moves the window when dragged. The hint is an xdg
// popup placed beside the pointer over its dialog. Both draw at the scale of the output they
// are on, one buffer pixel to each device pixel.
#include "WaylandInternal.h"
#include "platform/Messages.h"
#include "platform/posix/text/FreeTypeText.h"

#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>

namespace WaylandBackend {
namespace {

constexpr std::uint32_t StripColour = 0x2B3A4A;
constexpr std::uint32_t StripTextColour = 0xFFFFFF;
constexpr int CloseBoxSize = 16;  // designed pixels, square, centred in the strip's height

const Platform::Font& StripFont() {
    static const Platform::Font font{"Sans", -12, 0};
    return font;
}

// The dialog's fixed size, as the compositor must keep it.
void FixSize(const WindowInfo& window, const Surface& surface) {
    xdg_toplevel_set_min_size(surface.Toplevel, window.Width, window.Height);
    xdg_toplevel_set_max_size(surface.Toplevel, window.Width, window.Height);
}

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {
    // The dialog keeps the size of its layout, whatever size the compositor suggests.
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    auto* surface = static_cast<Surface*>(data);
    if (surface->Window) Post(surface->Window->Handle, WM_CLOSE, 0, 0);
}

const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr, nullptr};

void OnXdgConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
    auto* surface = static_cast<Surface*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    if (surface->Configured) return;
    surface->Configured = true;
    SetUpBuffers(*surface);
}

const xdg_surface_listener XdgListener = {OnXdgConfigure};

void OnPopupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
void OnPopupDone(void* data, xdg_popup*) {
    // The compositor took the hint away (a click elsewhere): it is hidden, as a hint is.
    auto* surface = static_cast<Surface*>(data);
    DestroyBuffers(*surface);
}
const xdg_popup_listener PopupListener = {OnPopupConfigure, OnPopupDone, nullptr};

void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) {
    SurfaceEnteredOutput(*static_cast<Surface*>(data), output);
}
void OnSurfaceLeave(void*, wl_surface*, wl_output*) {}
const wl_surface_listener SurfaceListener = {OnSurfaceEnter, OnSurfaceLeave};

std::unique_ptr<Surface> NewSurface(WindowInfo& window) {
    auto surface = std::make_unique<Surface>();
    surface->Window = &window;
    surface->Picture = true;
    surface->Proxy = wl_compositor_create_surface(G().Compositor);
    wl_surface_add_listener(surface->Proxy, &SurfaceListener, surface.get());
    surface->XdgSurface = xdg_wm_base_get_xdg_surface(G().WmBase, surface->Proxy);
    xdg_surface_add_listener(surface->XdgSurface, &XdgListener, surface.get());
    return surface;
}

// The outer rectangle of the close box in the strip, designed pixels.
Platform::Rect CloseBox(const WindowInfo& window) {
    const int top = (TitleStripHeight - CloseBoxSize) / 2;
    const int right = window.Width - top;
    return Platform::Rect{right - CloseBoxSize, top, right, top + CloseBoxSize};
}

xdg_toplevel* ToplevelOf(const WindowInfo& window) {
    for (const auto& surface : window.Surfaces)
        if (surface->Toplevel) return surface->Toplevel;
    return nullptr;
}

// The toplevel a new one belongs to: its owner's; a box owned by the application (as every
// box is) belongs to the dialog, so the compositor keeps it above the dialog, as a modal box.
xdg_toplevel* ParentOf(const WindowInfo& window) {
    if (const WindowInfo* owner = Find(window.Owner))
        if (xdg_toplevel* parent = ToplevelOf(*owner)) return parent;
    if (window.Type != Kind::Box) return nullptr;
    for (const auto& other : Windows())
        if (other->Type == Kind::Dialog)
            if (xdg_toplevel* parent = ToplevelOf(*other)) return parent;
    return nullptr;
}

bool Inside(const Platform::Rect& r, double x, double y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void Fill(std::uint32_t* pixels, int stride, int height, const Platform::Rect& r, std::uint32_t colour) {
    for (int y = std::max(0, r.Top); y < std::min(height, r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(stride, r.Right); ++x) pixels[y * stride + x] = colour;
}

}  // namespace

bool MapDialog(WindowInfo& window) {
    if (!G().WmBase || Lost()) return false;
    auto surface = NewSurface(window);
    surface->Toplevel = xdg_surface_get_toplevel(surface->XdgSurface);
    xdg_toplevel_add_listener(surface->Toplevel, &ToplevelListener, surface.get());
    xdg_toplevel_set_title(surface->Toplevel, window.Caption.c_str());
    xdg_toplevel_set_app_id(surface->Toplevel, AppId);
    if (xdg_toplevel* parent = ParentOf(window)) xdg_toplevel_set_parent(surface->Toplevel, parent);
    if (window.Type == Kind::Box) {
        // The box's picture holds its own title where the compositor draws none.
        if (G().Decorations) {
            surface->Decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(G().Decorations, surface->Toplevel);
            zxdg_toplevel_decoration_v1_set_mode(surface->Decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        }
    } else if (G().Decorations) {
        surface->Decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(G().Decorations, surface->Toplevel);
        zxdg_toplevel_decoration_v1_set_mode(surface->Decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    } else {
        surface->TitleHeight = TitleStripHeight;
    }
    surface->Width = window.Width;
    surface->Height = window.Height;
    FixSize(window, *surface);
    const Output* output = NotesOutput();
    window.Scale = output ? output->Scale : 1;
    wl_surface_commit(surface->Proxy);
    window.Surfaces.push_back(std::move(surface));
    if (wl_display_roundtrip(G().Display) < 0) ConnectionLost();
    return true;
}

bool MapHint(WindowInfo& window) {
    WindowInfo* owner = Find(window.Owner);
    if (!owner || !G().WmBase || Lost()) return false;
    Surface* parent = PictureSurface(*owner);
    if (!parent || !parent->XdgSurface) return false;
    auto surface = NewSurface(window);
    window.Scale = owner->Scale;
    surface->Width = window.Width;
    surface->Height = window.Height;
    xdg_positioner* positioner = xdg_wm_base_create_positioner(G().WmBase);
    xdg_positioner_set_size(positioner, std::max(1, window.Width), std::max(1, window.Height));
    // The owner's corner is the origin of its screen: the hint's place is relative to it.
    xdg_positioner_set_anchor_rect(positioner, window.X, window.Y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    surface->Popup = xdg_surface_get_popup(surface->XdgSurface, parent->XdgSurface, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(surface->Popup, &PopupListener, surface.get());
    wl_surface_commit(surface->Proxy);
    window.Surfaces.push_back(std::move(surface));
    if (wl_display_roundtrip(G().Display) < 0) ConnectionLost();
    return true;
}

void PaintTitleStrip(const WindowInfo& window, const Surface& surface, std::uint32_t* pixels) {
    if (surface.TitleHeight <= 0) return;
    const int s = window.Scale, stride = window.Width * s, height = surface.TitleHeight * s;
    Fill(pixels, stride, height, Platform::Rect{0, 0, stride, height}, StripColour);
    Platform::Font font = StripFont();
    const int textHeight = -font.Height;
    PosixText::RenderText(pixels, stride, height, font, StripTextColour, 6 * s,
                          (surface.TitleHeight - textHeight) / 2 * s - s, window.Caption, s);
    // The close box: a light square with a cross, as plain as the rest of the strip.
    const Platform::Rect box = CloseBox(window);
    const Platform::Rect device{box.Left * s, box.Top * s, box.Right * s, box.Bottom * s};
    Fill(pixels, stride, height, device, 0x5A6A7A);
    const int inset = 4 * s, size = device.Right - device.Left - 2 * inset;
    for (int i = 0; i < size; ++i)
        for (int t = 0; t < s + 1; ++t) {
            const int y = device.Top + inset + i;
            const int a = device.Left + inset + i + t - s / 2, b = device.Right - inset - 1 - i + t - s / 2;
            if (y < height && a >= 0 && a < stride) pixels[y * stride + a] = StripTextColour;
            if (y < height && b >= 0 && b < stride) pixels[y * stride + b] = StripTextColour;
        }
}

void TitleStripPressed(WindowInfo& window, Surface& surface, double x, double y, std::uint32_t serial) {
    if (Inside(CloseBox(window), x, y) || !surface.Toplevel || !G().Seat) return;
    xdg_toplevel_move(surface.Toplevel, G().Seat, serial);
}

void TitleStripReleased(WindowInfo& window, Surface&, double x, double y) {
    // As a frame's close box: the window is asked to close.
    if (Inside(CloseBox(window), x, y)) Post(window.Handle, WM_CLOSE, 0, 0);
}

void SurfaceEnteredOutput(Surface& surface, wl_output* proxy) {
    WindowInfo* window = surface.Window;
    const Output* output = OutputOf(proxy);
    if (!window || window->Saver || !output || output->Scale == window->Scale) return;
    // Drawn anew at the new output's scale: sharp there, one buffer pixel a device pixel.
    window->Scale = output->Scale;
    if (surface.Configured) SetUpBuffers(surface);
}

}  // namespace WaylandBackend
