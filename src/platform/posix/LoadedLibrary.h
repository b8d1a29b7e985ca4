// A library reached through dlopen, for text that only the dialog and the boxes draw: the
// full-screen saver must not map it. Opening by soname and finding each function, with the
// reason in `error` when either fails. Header only, so a test can compile a loader alone.
#pragma once

#include <dlfcn.h>

#include <string>

namespace Posix {

inline void* OpenLibrary(const char* name, std::string& error) {
    void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : std::string("cannot load ") + name;
    }
    return library;
}

template <typename Function>
bool FindFunction(void* library, const char* name, Function& slot, std::string& error) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    if (slot == nullptr) error = std::string("no ") + name + " in the library";
    return slot != nullptr;
}

}  // namespace Posix
