// Every call of libwayland-cursor and xkbcommon in the Wayland backend goes through the table
// that LoadLibraries fills: each name below is a macro to its entry. Included by
// WaylandInternal.h, after the libraries' headers (a declaration read after it would be
// rewritten too).
#pragma once

#include "WaylandLibraries.h"

#define wl_cursor_theme_load (::WaylandBackend::Libraries.wl_cursor_theme_load)
#define wl_cursor_theme_destroy (::WaylandBackend::Libraries.wl_cursor_theme_destroy)
#define wl_cursor_theme_get_cursor (::WaylandBackend::Libraries.wl_cursor_theme_get_cursor)
#define wl_cursor_image_get_buffer (::WaylandBackend::Libraries.wl_cursor_image_get_buffer)
#define xkb_context_new (::WaylandBackend::Libraries.xkb_context_new)
#define xkb_keymap_new_from_buffer (::WaylandBackend::Libraries.xkb_keymap_new_from_buffer)
#define xkb_keymap_key_get_syms_by_level (::WaylandBackend::Libraries.xkb_keymap_key_get_syms_by_level)
#define xkb_keymap_unref (::WaylandBackend::Libraries.xkb_keymap_unref)
#define xkb_state_new (::WaylandBackend::Libraries.xkb_state_new)
#define xkb_state_unref (::WaylandBackend::Libraries.xkb_state_unref)
#define xkb_state_update_mask (::WaylandBackend::Libraries.xkb_state_update_mask)
#define xkb_state_mod_name_is_active (::WaylandBackend::Libraries.xkb_state_mod_name_is_active)
