// What a Wayland client of this program includes instead of <wayland-client.h>: every call of
// libwayland-client goes through WaylandClient::Library (loaded by WaylandClient::Load), and
// the core protocol's requests and interfaces are our own code generated from wayland.xml.
// Include it before any protocol header wayland-scanner made: their inline requests must see
// the names below. Each name stays a macro to the end of the file that includes this.
#pragma once

#include "WaylandClientLibrary.h"

#define wl_display_connect (::WaylandClient::Library.wl_display_connect)
#define wl_display_disconnect (::WaylandClient::Library.wl_display_disconnect)
#define wl_display_get_fd (::WaylandClient::Library.wl_display_get_fd)
#define wl_display_get_error (::WaylandClient::Library.wl_display_get_error)
#define wl_display_dispatch (::WaylandClient::Library.wl_display_dispatch)
#define wl_display_dispatch_pending (::WaylandClient::Library.wl_display_dispatch_pending)
#define wl_display_flush (::WaylandClient::Library.wl_display_flush)
#define wl_display_roundtrip (::WaylandClient::Library.wl_display_roundtrip)
#define wl_display_prepare_read (::WaylandClient::Library.wl_display_prepare_read)
#define wl_display_read_events (::WaylandClient::Library.wl_display_read_events)
#define wl_display_cancel_read (::WaylandClient::Library.wl_display_cancel_read)
#define wl_proxy_marshal_flags (::WaylandClient::Library.wl_proxy_marshal_flags)
#define wl_proxy_add_listener (::WaylandClient::Library.wl_proxy_add_listener)
#define wl_proxy_destroy (::WaylandClient::Library.wl_proxy_destroy)
#define wl_proxy_get_version (::WaylandClient::Library.wl_proxy_get_version)
#define wl_proxy_get_user_data (::WaylandClient::Library.wl_proxy_get_user_data)
#define wl_proxy_set_user_data (::WaylandClient::Library.wl_proxy_set_user_data)
#define wl_proxy_get_class (::WaylandClient::Library.wl_proxy_get_class)

// The core protocol (wl_compositor, wl_surface, wl_seat...) as wayland-scanner makes it from
// the system's wayland.xml, with its interfaces defined in our own code. It has the include
// guard of the system's wayland-client-protocol.h, which is then never read.
#include "wayland-core-client.h"
