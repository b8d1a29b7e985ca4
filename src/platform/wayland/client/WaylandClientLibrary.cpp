// Loading libwayland-client with dlopen and finding the functions of the table. The library
// stays loaded for the rest of the run once found complete: the connection lives in it.
#include "WaylandClientLibrary.h"

#include <dlfcn.h>

namespace WaylandClient {
namespace {

bool FindAll(void* library, Functions& table, std::string& error) {
    return true PRISM_WAYLAND_CLIENT_FUNCTIONS(PRISM_LIBRARY_FIND);
}

}  // namespace

Functions Library;

bool LoadFrom(const char* soname, Functions& table, std::string& error) {
    void* library = Posix::OpenLibrary(soname, error);
    if (library == nullptr) return false;
    Functions found;
    if (!FindAll(library, found, error)) {
        error = std::string(soname) + ": " + error;
        dlclose(library);
        return false;
    }
    table = found;
    return true;
}

bool Load(std::string& error) {
    static std::string failure;
    static const bool loaded = LoadFrom("libwayland-client.so.0", Library, failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace WaylandClient
