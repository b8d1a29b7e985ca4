// The named single-instance lock: flock() on a file in a folder only this user may write to,
// kept until the process ends. The kernel drops it with the process, so a crashed instance
// never leaves the lock behind (the file stays; it is only a place to lock).
//
// The folder is $XDG_RUNTIME_DIR when that is a folder of this user that nobody else may write
// into, else $XDG_CACHE_HOME/prism-chorus ($HOME/.cache/...), made with mode 0700 and checked
// the same way. The shared temporary folder is never used: anyone could put a link, a folder,
// a pipe or a file of their own at the lock's name there first, and so switch the rule off.
//
// When no lock can be had (no private folder at all, something that is not our lock file at
// its path, which only this user or root can have put there, or no descriptor left), the call
// returns false and alreadyExists stays false: the program goes on as on Windows when
// CreateMutex fails, and the preview runs. A preview that silently never shows is a fault the
// user sees with no way to mend it; a second preview in such a rare case is a small one, and
// it ends with its host window.
#include "platform/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/settings/PrivateFolder.h"

namespace {

std::string SafeName(const std::string& name) {
    std::string safe;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? static_cast<char>(c) : '_';
    }
    return safe;
}

// A folder of this user that nobody else may write into.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The lock file's path, empty when there is no private folder for it.
std::string LockPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
        return std::string(runtime) + "/prism-chorus." + SafeName(name) + ".lock";
    std::string cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/') cache = cacheHome;
    else if (home != nullptr && home[0] == '/') cache = std::string(home) + "/.cache";
    else return {};
    const std::string folder = cache + "/prism-chorus";
    std::string error;
    if (!Posix::MakePrivatePath(folder, error) || !IsPrivateFolder(folder)) return {};
    return folder + "/" + SafeName(name) + ".lock";
}

}  // namespace

namespace Platform {

bool CreateNamedLock(const std::string& name, bool& alreadyExists) {
    alreadyExists = false;
    const std::string path = LockPath(name);
    if (path.empty()) return false;
    // Never through a link; a pipe must not block the open.
    const int fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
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
