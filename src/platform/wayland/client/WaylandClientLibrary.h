// libwayland-client's functions as a table filled by dlopen, so that a program holding both
// display systems maps the library only when it speaks Wayland. The loader and the tests
// include this; code that talks to a compositor includes WaylandClient.h instead.
#pragma once

#include "platform/posix/LoadedLibrary.h"

#include <wayland-client-core.h>

#include <string>

// The functions of libwayland-client we call, ourselves or through the inline requests of
// wayland-scanner's headers. A call to one missing here fails to link: the library is not
// linked at all.
#define PRISM_WAYLAND_CLIENT_FUNCTIONS(F) \
    F(wl_display_connect)                 \
    F(wl_display_disconnect)              \
    F(wl_display_get_fd)                  \
    F(wl_display_get_error)               \
    F(wl_display_dispatch)                \
    F(wl_display_dispatch_pending)        \
    F(wl_display_flush)                   \
    F(wl_display_roundtrip)               \
    F(wl_display_prepare_read)            \
    F(wl_display_read_events)             \
    F(wl_display_cancel_read)             \
    F(wl_proxy_marshal_flags)             \
    F(wl_proxy_add_listener)              \
    F(wl_proxy_destroy)                   \
    F(wl_proxy_get_version)               \
    F(wl_proxy_get_user_data)             \
    F(wl_proxy_set_user_data)             \
    F(wl_proxy_get_class)

namespace WaylandClient {

struct Functions {
    PRISM_WAYLAND_CLIENT_FUNCTIONS(PRISM_LIBRARY_SLOT)
};

// The table every call goes through; empty until Load succeeds.
extern Functions Library;

// Loads the library of that soname and finds every function: all or nothing. False, with
// one line in `error` naming what is missing, and `table` untouched, when either fails.
bool LoadFrom(const char* soname, Functions& table, std::string& error);

// The system's libwayland-client.so.0 into Library, once; later calls answer as the first.
// Call it before anything else of Wayland.
bool Load(std::string& error);

}  // namespace WaylandClient
