// Loading libX11 and libXext with dlopen and finding the functions of the table. Both stay
// loaded for the rest of the run once found complete: the connection lives in them.
#include "X11Libraries.h"

#include <dlfcn.h>

namespace X11Backend {
namespace {

bool FindXlib(void* library, XlibFunctions& table, std::string& error) {
    return true PRISM_XLIB_FUNCTIONS(PRISM_LIBRARY_FIND) &&
           Posix::FindFunction(library, "_XGetRequest", table._XGetRequest, error) &&
           Posix::FindFunction(library, "_XReply", table._XReply, error) &&
           Posix::FindFunction(library, "_XRead", table._XRead, error);
}

bool FindXext(void* library, XlibFunctions& table, std::string& error) {
    return true PRISM_XEXT_FUNCTIONS(PRISM_LIBRARY_FIND);
}

}  // namespace

XlibFunctions Xlib;

bool LoadXlibFrom(const char* x11Name, const char* xextName, XlibFunctions& table, std::string& error) {
    XlibFunctions found;
    void* x11 = Posix::OpenLibrary(x11Name, error);
    if (x11 == nullptr) return false;
    if (!FindXlib(x11, found, error)) {
        error = std::string(x11Name) + ": " + error;
        dlclose(x11);
        return false;
    }
    void* xext = Posix::OpenLibrary(xextName, error);
    if (xext != nullptr && !FindXext(xext, found, error)) {
        error = std::string(xextName) + ": " + error;
        dlclose(xext);
        xext = nullptr;
    }
    if (xext == nullptr) {
        dlclose(x11);
        return false;
    }
    table = found;
    return true;
}

bool LoadXlib(std::string& error) {
    static std::string failure;
    static const bool loaded = LoadXlibFrom("libX11.so.6", "libXext.so.6", Xlib, failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace X11Backend
