// The D-Bus client library, reached through dlopen only when GNOME's idle monitor is the
// watcher's source: sd-bus, in libsystemd (libelogind where systemd is not the init).
// We chose sd-bus over libdbus-1 for two reasons. Its event loop is one descriptor, the events
// it wants and one call to process what came, which fits the watcher's single poll() with no
// callbacks for watches and timeouts; and on Debian libdbus-1 is itself linked against
// libsystemd, so it would map both libraries where sd-bus maps one.
// The few declarations are our own, written from the library's documented interface, so the
// build needs no systemd headers; the names and types are the library's stable ABI.
#pragma once

#include <cstdint>
#include <string>

namespace Idle {

struct SdBus;
struct SdBusMessage;
struct SdBusSlot;
// sd_bus_error, as the library lays it out.
struct SdBusError {
    const char* Name = nullptr;
    const char* Message = nullptr;
    int NeedFree = 0;
};
using SdBusHandler = int (*)(SdBusMessage* message, void* data, SdBusError* error);

struct SdBusLibrary {
    int (*OpenUser)(SdBus** bus) = nullptr;
    SdBus* (*FlushCloseUnref)(SdBus* bus) = nullptr;
    int (*GetFd)(SdBus* bus) = nullptr;
    int (*GetEvents)(SdBus* bus) = nullptr;
    int (*Process)(SdBus* bus, SdBusMessage** message) = nullptr;
    int (*CallMethod)(SdBus* bus, const char* destination, const char* path, const char* interface,
                      const char* member, SdBusError* error, SdBusMessage** reply, const char* types, ...) = nullptr;
    int (*AddMatch)(SdBus* bus, SdBusSlot** slot, const char* match, SdBusHandler handler, void* data) = nullptr;
    int (*MessageRead)(SdBusMessage* message, const char* types, ...) = nullptr;
    SdBusMessage* (*MessageUnref)(SdBusMessage* message) = nullptr;
    void (*ErrorFree)(SdBusError* error) = nullptr;
    // Not in libraries older than systemd 240; the calls then wait the library's default 25 s.
    int (*SetMethodCallTimeout)(SdBus* bus, std::uint64_t usec) = nullptr;
};

// Loads the library and finds every function, once; nullptr with the reason in `error` when
// there is no library or a function is missing.
const SdBusLibrary* LoadSdBus(std::string& error);

}  // namespace Idle
