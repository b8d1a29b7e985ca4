// Fractional scales: where the compositor offers both wp_fractional_scale_v1 and wp_viewporter,
// each of the saver's surfaces learns the scale the compositor prefers for it (in 120ths) and,
// when that is not a whole number, draws at it: buffers of the surface's true device pixels at
// buffer scale 1, which the viewport shows at the surface's logical size. Whole scales and
// compositors without these protocols keep the whole-scale buffers. Dialogs keep whole scales
// too: their canvas draws at whole scales only, so the compositor shrinks them from the next one.
// The viewport also stretches one black pixel over a saver's surface that shows nothing else,
// wherever the compositor offers viewports (WaylandPresent.cpp).
#include "WaylandInternal.h"

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"

#include <cstring>

namespace WaylandBackend {
namespace {

wp_fractional_scale_manager_v1* manager = nullptr;
wp_viewporter* viewporter = nullptr;

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    auto* surface = static_cast<Surface*>(data);
    if (static_cast<int>(scale) == surface->PreferredScale) return;
    surface->PreferredScale = static_cast<int>(scale);
    // Buffers already made at another scale are made again; before the first configure there
    // are none, and the first ones take this scale.
    if (surface->Configured) SetUpBuffers(*surface);
}

const wp_fractional_scale_v1_listener FractionalListener = {OnPreferredScale};

// round(logical × scale / 120), halves away from zero, as the protocol asks.
int DevicePixels(int logical, int scale) { return (logical * scale + 60) / 120; }

}  // namespace

bool BindFractional(wl_registry* registry, uint32_t id, const char* interface) {
    if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 && !manager) {
        manager = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, id, &wp_fractional_scale_manager_v1_interface, 1));
        return true;
    }
    if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !viewporter) {
        viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, id, &wp_viewporter_interface, 1));
        return true;
    }
    return false;
}

void ReleaseFractional() {
    if (manager) wp_fractional_scale_manager_v1_destroy(manager);
    if (viewporter) wp_viewporter_destroy(viewporter);
    manager = nullptr;
    viewporter = nullptr;
}

void WatchFractional(Surface& surface) {
    if (!manager || !viewporter || surface.Fractional) return;
    surface.Fractional = wp_fractional_scale_manager_v1_get_fractional_scale(manager, surface.Proxy);
    wp_fractional_scale_v1_add_listener(surface.Fractional, &FractionalListener, &surface);
    if (!surface.Viewport) surface.Viewport = wp_viewporter_get_viewport(viewporter, surface.Proxy);
}

bool StretchOverSurface(Surface& surface, int border) {
    if (!viewporter) return false;
    if (!surface.Viewport) surface.Viewport = wp_viewporter_get_viewport(viewporter, surface.Proxy);
    const wl_fixed_t inside = wl_fixed_from_int(border), side = wl_fixed_from_int(1);
    wp_viewport_set_source(surface.Viewport, inside, inside, side, side);
    wp_viewport_set_destination(surface.Viewport, surface.Width, surface.Height);
    surface.Stretched = true;  // the surface's next buffers of its own size unset both again
    return true;
}

namespace {
// The viewport shows the whole buffer again, where it stretched a black pixel.
void Unstretch(Surface& surface) {
    if (!surface.Stretched) return;
    const wl_fixed_t unset = wl_fixed_from_int(-1);
    wp_viewport_set_source(surface.Viewport, unset, unset, unset, unset);
    wp_viewport_set_destination(surface.Viewport, -1, -1);
    surface.Stretched = false;
}
}  // namespace

void ForgetFractional(Surface& surface) {
    if (surface.Fractional) wp_fractional_scale_v1_destroy(surface.Fractional);
    if (surface.Viewport) wp_viewport_destroy(surface.Viewport);
    surface.Fractional = nullptr;
    surface.Viewport = nullptr;
    surface.Viewported = false;
    surface.Stretched = false;
}

bool FractionalBuffers(Surface& surface, int& width, int& height) {
    if (!surface.Viewport) return false;
    Unstretch(surface);
    const bool fractional = surface.PreferredScale > 0 && surface.PreferredScale % 120 != 0;
    if (fractional) {
        width = DevicePixels(surface.Width, surface.PreferredScale);
        height = DevicePixels(surface.Height, surface.PreferredScale);
        wp_viewport_set_destination(surface.Viewport, surface.Width, surface.Height);
    } else if (surface.Viewported) {
        wp_viewport_set_destination(surface.Viewport, -1, -1);  // the buffer scale rules again
    }
    surface.Viewported = fractional;
    return fractional;
}

bool DrawsFractional(const Surface& surface) {
    return surface.Viewport && surface.PreferredScale > 0 && surface.PreferredScale % 120 != 0;
}

bool FractionalBuffersFit(const Surface& surface) {
    return surface.Viewported && surface.Current >= 0 &&
           surface.MadeWidth == DevicePixels(surface.Width, surface.PreferredScale) &&
           surface.MadeHeight == DevicePixels(surface.Height, surface.PreferredScale);
}

namespace {
// The notes' surface when it draws at a fractional scale.
const Surface* FractionalNotes() {
    WindowInfo* saver = SaverWindow();
    const Surface* notes = saver ? PictureSurface(*saver) : nullptr;
    return notes && notes->Viewported ? notes : nullptr;
}
}  // namespace

double NotesScale() {
    if (const Surface* notes = FractionalNotes()) return notes->PreferredScale / 120.0;
    const Output* output = NotesOutput();
    return output ? output->Scale : 1;
}

int NotesPixels(int logical) {
    if (const Surface* notes = FractionalNotes()) return DevicePixels(logical, notes->PreferredScale);
    const Output* output = NotesOutput();
    return logical * (output ? output->Scale : 1);
}

}  // namespace WaylandBackend
