// The pointer on Wayland: its place is known only once it has been over one of our surfaces
// (a client cannot ask where it is). Over the saver it is hidden by giving it no image; over
// the dialog it shows the arrow, or the pointing hand over the link, from the cursor theme.
#include "WaylandInternal.h"

#include <wayland-cursor.h>

#include <cstdlib>

namespace WaylandBackend {
namespace {

int displayCount = 0;  // as Windows counts ShowCursor: hidden below 0

struct Theme {
    wl_cursor_theme* theme = nullptr;
    int scale = 0;
    wl_surface* surface = nullptr;
};

Theme& TheTheme() {
    static Theme theme;
    return theme;
}

wl_cursor* Named(wl_cursor_theme* theme, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (wl_cursor* cursor = wl_cursor_theme_get_cursor(theme, name)) return cursor;
    return nullptr;
}

}  // namespace

int PointerDisplayCount() { return displayCount; }

void SetCursorImage(wl_pointer* pointer, std::uint32_t serial, int shape, int scale) {
    Theme& t = TheTheme();
    if (!t.theme || t.scale != scale) {
        if (t.theme) wl_cursor_theme_destroy(t.theme);
        // The user's theme and size, as every other client takes them ($XCURSOR_THEME,
        // $XCURSOR_SIZE); the default theme at 24 where none is set.
        const char* name = std::getenv("XCURSOR_THEME");
        t.theme = wl_cursor_theme_load(name && *name ? name : nullptr,
                                       WaylandSizes::CursorSize(std::getenv("XCURSOR_SIZE")) * scale, G().Shm);
        t.scale = scale;
    }
    if (!t.theme) return;
    wl_cursor* cursor = shape == 1 ? Named(t.theme, {"pointer", "hand2", "hand1", "left_ptr"})
                                   : Named(t.theme, {"default", "left_ptr"});
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!t.surface) t.surface = wl_compositor_create_surface(G().Compositor);
    wl_surface_set_buffer_scale(t.surface, scale);
    wl_surface_attach(t.surface, buffer, 0, 0);
    wl_surface_damage_buffer(t.surface, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    wl_surface_commit(t.surface);
    wl_pointer_set_cursor(pointer, serial, t.surface, static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

bool CursorPos(Point& point) { return PointerOnScreen(point); }

bool IsKeyDown(int virtualKey) { return ModifierHeld(virtualKey); }

int ShowPointer(bool show) {
    displayCount += show ? 1 : -1;
    ApplyPointerShape();
    return displayCount;
}

void SetPointerShape(Handle handle, int shape) {
    WindowInfo* window = Find(handle);
    if (!window || window->PointerShape == shape) return;
    window->PointerShape = shape;
    ApplyPointerShape();
}

void CaptureMouse(Handle, bool) {
    // The compositor keeps a pressed button's moves with the surface it was pressed on, as the
    // capture would; the saver's surfaces cover every output already.
}

}  // namespace WaylandPlatform
