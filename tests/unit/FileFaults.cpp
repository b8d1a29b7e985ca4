// The wrappers behind FileFaults.h. The test program is linked with --wrap=link and
// --wrap=rename: the code under test calls these, and they call the C library's own
// (__real_*) unless a fault is set.
#include "FileFaults.h"

#include <cerrno>

extern "C" int __real_link(const char* from, const char* to);
extern "C" int __real_rename(const char* from, const char* to);

namespace FileFaults {

int LinkError = 0;
std::string RenameOnto;
int RenameError = 0;
int LinksRefused = 0;
int RenamesRefused = 0;
std::string LastRenameFrom;
std::string LastRenameTo;

void Clear() {
    LinkError = RenameError = 0;
    RenameOnto.clear();
    LinksRefused = RenamesRefused = 0;
    LastRenameFrom.clear();
    LastRenameTo.clear();
}

}  // namespace FileFaults

extern "C" int __wrap_link(const char* from, const char* to) {
    if (FileFaults::LinkError != 0) {
        ++FileFaults::LinksRefused;
        errno = FileFaults::LinkError;
        return -1;
    }
    return __real_link(from, to);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
    FileFaults::LastRenameFrom = from;
    FileFaults::LastRenameTo = to;
    if (!FileFaults::RenameOnto.empty() && FileFaults::RenameOnto == to) {
        ++FileFaults::RenamesRefused;
        errno = FileFaults::RenameError;
        return -1;
    }
    return __real_rename(from, to);
}
