// The Wayland backend's libraries beyond libwayland-client (client/): libwayland-cursor for the
// dialog's pointer images and xkbcommon for the keymap, as a table filled by dlopen when the
// program chooses Wayland. The loader and the tests include this; the backend's files reach
// the functions through WaylandLibraryCalls.h (by WaylandInternal.h).
#pragma once

#include "platform/posix/LoadedLibrary.h"

#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

// A call to a function missing from these lists fails to link: neither library is linked.
#define PRISM_WAYLAND_CURSOR_FUNCTIONS(F) \
    F(wl_cursor_theme_load)               \
    F(wl_cursor_theme_destroy)            \
    F(wl_cursor_theme_get_cursor)         \
    F(wl_cursor_image_get_buffer)

#define PRISM_XKBCOMMON_FUNCTIONS(F)    \
    F(xkb_context_new)                  \
    F(xkb_keymap_new_from_buffer)       \
    F(xkb_keymap_key_get_syms_by_level) \
    F(xkb_keymap_unref)                 \
    F(xkb_state_new)                    \
    F(xkb_state_unref)                  \
    F(xkb_state_update_mask)            \
    F(xkb_state_mod_name_is_active)

namespace WaylandBackend {

struct LibraryFunctions {
    PRISM_WAYLAND_CURSOR_FUNCTIONS(PRISM_LIBRARY_SLOT)
    PRISM_XKBCOMMON_FUNCTIONS(PRISM_LIBRARY_SLOT)
};

// The table every call goes through; empty until LoadLibraries succeeds.
extern LibraryFunctions Libraries;

// Loads the two libraries of these sonames and finds every function: all or nothing. False,
// with one line in `error` naming what is missing, and `table` untouched, when it fails.
bool LoadLibrariesFrom(const char* cursorName, const char* xkbName, LibraryFunctions& table, std::string& error);

// libwayland-client (WaylandClient::Load), then the system's libwayland-cursor.so.0 and
// libxkbcommon.so.0 into Libraries, once; later calls answer as the first.
bool LoadLibraries(std::string& error);

}  // namespace WaylandBackend
