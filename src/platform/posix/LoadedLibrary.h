// A library reached through dlopen: text that only the dialog and the boxes draw, and each
// display system's libraries, which a run on the other system must not map. Opening by soname
// and finding each function, with the reason in `error` when either fails. Header only, so a
// test can compile a loader alone.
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

// A table of one library's functions is written as an X-macro list of their names,
// `F(name)`: PRISM_LIBRARY_SLOT makes each a pointer of the function's own type, and
// PRISM_LIBRARY_FIND, inside a `&&` chain, finds each in `library` and stores it in `table`,
// with the reason in `error` (all three names are the loader's own variables).
#define PRISM_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;
#define PRISM_LIBRARY_FIND(name) &&::Posix::FindFunction(library, #name, table.name, error)
