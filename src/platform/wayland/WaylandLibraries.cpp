// Loading libwayland-cursor and xkbcommon with dlopen and finding the functions of the table.
// Both stay loaded for the rest of the run once found complete.
#include "WaylandLibraries.h"

#include "WaylandClientLibrary.h"

#include <dlfcn.h>

namespace WaylandBackend {
namespace {

bool FindCursor(void* library, LibraryFunctions& table, std::string& error) {
    return true PRISM_WAYLAND_CURSOR_FUNCTIONS(PRISM_LIBRARY_FIND);
}

bool FindXkb(void* library, LibraryFunctions& table, std::string& error) {
    return true PRISM_XKBCOMMON_FUNCTIONS(PRISM_LIBRARY_FIND);
}

// Opens one library and finds its part of the table; nullptr, with the reason, when either fails.
void* OpenWith(const char* soname, bool (*find)(void*, LibraryFunctions&, std::string&), LibraryFunctions& table,
               std::string& error) {
    void* library = Posix::OpenLibrary(soname, error);
    if (library != nullptr && !find(library, table, error)) {
        error = std::string(soname) + ": " + error;
        dlclose(library);
        library = nullptr;
    }
    return library;
}

}  // namespace

LibraryFunctions Libraries;

bool LoadLibrariesFrom(const char* cursorName, const char* xkbName, LibraryFunctions& table, std::string& error) {
    LibraryFunctions found;
    void* cursor = OpenWith(cursorName, FindCursor, found, error);
    if (cursor == nullptr) return false;
    if (OpenWith(xkbName, FindXkb, found, error) == nullptr) {
        dlclose(cursor);
        return false;
    }
    table = found;
    return true;
}

bool LoadLibraries(std::string& error) {
    static std::string failure;
    static const bool loaded = WaylandClient::Load(failure) &&
                               LoadLibrariesFrom("libwayland-cursor.so.0", "libxkbcommon.so.0", Libraries, failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace WaylandBackend
