// The named single-instance lock: an advisory flock() on a per-user file, kept until the
// process ends. The kernel drops it with the process, so a crashed instance never leaves
// the lock behind (the file itself stays; it is only a place to lock).
#include "platform/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool UsableDirectory(const char* path) {
    struct stat info {};
    return path && path[0] == '/' && stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK | X_OK) == 0;
}

std::string LockPath(const std::string& name) {
    std::string safe;
    for (unsigned char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? static_cast<char>(c) : '_';
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableDirectory(runtime)) return std::string(runtime) + "/prism-chorus." + safe + ".lock";
    // The shared temporary folder: the user id keeps users apart.
    const char* temp = std::getenv("TMPDIR");
    std::string folder = UsableDirectory(temp) ? temp : "/tmp";
    return folder + "/prism-chorus-" + std::to_string(getuid()) + "." + safe + ".lock";
}

}  // namespace

namespace Platform {

bool CreateNamedLock(const std::string& name, bool& alreadyExists) {
    alreadyExists = false;
    int fd = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        alreadyExists = errno == EWOULDBLOCK;
        close(fd);
        return alreadyExists;
    }
    return true;  // the descriptor stays open, and so the lock held, until the process ends
}

}  // namespace Platform
