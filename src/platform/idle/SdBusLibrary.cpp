// Loading sd-bus: libsystemd.so.0, else libelogind.so.0, which offers the same functions.
// Kept for the life of the process once loaded; nothing else in the program links it.
#include "SdBusLibrary.h"

#include "platform/posix/LoadedLibrary.h"

namespace Idle {
namespace {

// Fills one table of sd-bus function pointers at run time, for callers to share. LoadSdBus opens a
// library and FindAll looks up ten required functions and one optional one. The first call's
// outcome, good or bad, is kept in statics and repeated to later callers without another try.
bool FindAll(void* library, SdBusLibrary& bus, std::string& error) {
    using Posix::FindFunction;
    if (!(FindFunction(library, "sd_bus_open_user", bus.OpenUser, error) &&
          FindFunction(library, "sd_bus_flush_close_unref", bus.FlushCloseUnref, error) &&
          FindFunction(library, "sd_bus_get_fd", bus.GetFd, error) &&
          FindFunction(library, "sd_bus_get_events", bus.GetEvents, error) &&
          FindFunction(library, "sd_bus_process", bus.Process, error) &&
          FindFunction(library, "sd_bus_call_method", bus.CallMethod, error) &&
          FindFunction(library, "sd_bus_add_match", bus.AddMatch, error) &&
          FindFunction(library, "sd_bus_message_read", bus.MessageRead, error) &&
          FindFunction(library, "sd_bus_message_unref", bus.MessageUnref, error) &&
          FindFunction(library, "sd_bus_error_free", bus.ErrorFree, error)))
        return false;
    // A missing timeout function is no failure: its message goes to this throwaway string, and
    // GnomeSource tests the pointer before calling it.
    std::string optional;
    FindFunction(library, "sd_bus_set_method_call_timeout", bus.SetMethodCallTimeout, optional);
    return true;
}

}  // namespace

const SdBusLibrary* LoadSdBus(std::string& error) {
    static SdBusLibrary bus;
    static bool loaded = false;
    static std::string failure;
    if (loaded) return &bus;
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    std::string why;
    void* library = Posix::OpenLibrary("libsystemd.so.0", why);
    // Tried only when the first library cannot be opened, not when it opens but lacks a function.
    if (library == nullptr) library = Posix::OpenLibrary("libelogind.so.0", why);
    if (library == nullptr || !FindAll(library, bus, why)) {
        // The fixed prefix keeps failure non-empty, which the test above relies on to recognise an
        // earlier failure.
        failure = error = "no D-Bus library (libsystemd): " + why;
        return nullptr;
    }
    // Set only after FindAll succeeded, so a partly filled table is never handed out.
    loaded = true;
    return &bus;
}

}  // namespace Idle
