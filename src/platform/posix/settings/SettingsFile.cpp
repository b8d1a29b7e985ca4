// Reading and replacing the settings file. A save writes ".settings.ini.prism-chorus-XXXXXX"
// beside the file (mkstemp, mode 0600), flushes it, renames it over the file and flushes the
// folder; a save killed before the rename leaves that temporary file, which a later save
// removes once it is stale. Only names of that shape are ever removed. A file
// that is a symbolic link (a dotfile manager's) is replaced where the link leads, so that the
// link stays a link.
#include "SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PrivateFolder.h"
#include "SettingsFormat.h"
#include "platform/posix/FileWrites.h"

namespace Posix {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }



// A second name for the unusable file by copying its bytes, for file systems without hard
// links. The copy is flushed before the save goes on, since the file itself is replaced next.
bool CopyAside(const std::string& path, const std::string& bad, std::string& error) {
    const int from = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (from < 0) {
        if (errno == ENOENT) return true;  // gone already: nothing left to keep
        error = OsError("cannot open", path, errno);
        return false;
    }
    const int to = open(bad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) {
        error = OsError("cannot keep the unusable settings as", bad, errno);
        close(from);
        return false;
    }
    char buffer[16384];
    int code = 0;
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) code = errno;
        if (got <= 0) break;
        if (!Posix::WriteAll(to, std::string(buffer, static_cast<std::size_t>(got)))) {
            code = errno;
            break;
        }
    }
    if (code == 0 && fsync(to) != 0) code = errno;
    close(from);
    if (close(to) != 0 && code == 0) code = errno;
    if (code == 0) return true;
    error = OsError("cannot keep the unusable settings as", bad, code);
    unlink(bad.c_str());
    return false;
}

// The unusable file stays beside the new one, under a second name, so the user can still
// have what was in it. The file itself stays in its place until the rename replaces it, so a
// save that fails after this leaves it where it was: a hard link gives it the second name,
// a copy where the file system has no hard links.
bool KeepAside(const std::string& path, std::string& error) {
    const std::string bad = path + ".bad";
    if (unlink(bad.c_str()) != 0 && errno != ENOENT) {
        error = OsError("cannot replace", bad, errno);
        return false;
    }
    if (link(path.c_str(), bad.c_str()) == 0 || errno == ENOENT) return true;
    return CopyAside(path, bad, error);
}

// The end of the chain of symbolic links at path: the file a save replaces (it need not
// exist yet). A relative link leads from the folder the link is in.
bool FollowLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hops = 0; hops <= MaxLinkHops; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char next[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), next, sizeof next);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof next) {
            error = OsError("cannot follow the link", target, length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string leads(next, static_cast<std::size_t>(length));
        target = !leads.empty() && leads[0] == '/' ? leads : FolderOf(target) + "/" + leads;
    }
    error = OsError("cannot follow the link", path, ELOOP);
    return false;
}

}  // namespace

// Hidden, and with our name in it: "settings.ini.backup" or "settings.ini.240501" are names a
// person gives a copy, and the sweep below must never take one of those for ours.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".prism-chorus-"; }

// The prefix, then the six characters mkstemp puts in place of XXXXXX.
bool IsTemporaryName(const std::string& entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::string SettingsPath() {
    std::string base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative folder would mean a different file in every working folder: as unset.
    if (configHome != nullptr && configHome[0] == '/') base = configHome;
    else if (home != nullptr && home[0] == '/') base = std::string(home) + "/.config";
    else return {};
    return base + "/prism-chorus/settings.ini";
}

FileRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    // Non-blocking, so that a pipe put in the file's place cannot hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::Absent;
        error = OsError("cannot open", path, errno);
        return FileRead::Unreadable;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        close(fd);
        return FileRead::Unreadable;
    }
    text.reserve(static_cast<std::size_t>(info.st_size) < MaxSettingsFile
                     ? static_cast<std::size_t>(info.st_size) + 1
                     : MaxSettingsFile + 1);
    char buffer[16384];
    while (text.size() <= MaxSettingsFile) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = OsError("cannot read", path, errno);
            close(fd);
            return FileRead::Unreadable;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return FileRead::Read;
}

bool SettingsFolderWritable(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no settings folder: neither XDG_CONFIG_HOME nor HOME is set to an absolute path";
        return false;
    }
    std::string target;
    if (!FollowLinks(path, target, error)) return false;
    // The folders still missing would be made inside the nearest one that exists.
    for (std::string folder = FolderOf(target);; folder = FolderOf(folder)) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                error = OsError("cannot write into", folder, ENOTDIR);
                return false;
            }
            if (access(folder.c_str(), W_OK | X_OK) != 0) {
                error = OsError("cannot write into", folder, errno);
                return false;
            }
            return true;
        }
        // Missing, or below something that is not a folder: look further up for the cause.
        if ((errno != ENOENT && errno != ENOTDIR) || folder == "/" || folder == ".") {
            error = OsError("cannot write into", folder, errno);
            return false;
        }
    }
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string name = NameOf(path);
    DIR* folder = opendir(FolderOf(path).c_str());
    if (folder == nullptr) return;
    const int fd = dirfd(folder);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        if (!IsTemporaryName(entry->d_name, name)) continue;
        struct stat info {};
        // Never through a link, only our own regular files, and only when a save that made
        // them cannot still be running.
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        if (now - info.st_mtime < StaleTemporarySeconds) continue;
        unlinkat(fd, entry->d_name, 0);
    }
    closedir(folder);
}

bool WriteSettingsFile(const std::string& linkOrFile, const std::string& text, bool keepOld,
                       std::string& error) {
    std::string path;
    if (!FollowLinks(linkOrFile, path, error)) return false;
    const std::string folder = FolderOf(path);
    if (!MakePrivatePath(folder, error)) return false;
    RemoveStaleTemporaries(path);

    std::string temporary = folder + "/" + TemporaryPrefix(NameOf(path)) + "XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);  // mode 0600, like the file it replaces
    if (fd < 0) {
        error = OsError("cannot create a file in", folder, errno);
        return false;
    }
    bool written = Posix::WriteAll(fd, text) && fsync(fd) == 0;
    int code = errno;
    if (close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) error = OsError("cannot write", temporary, code);
    else if (keepOld && !KeepAside(path, error)) written = false;
    else if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = OsError("cannot replace", path, errno);
        written = false;
    }
    if (!written) {
        unlink(temporary.c_str());
        return false;
    }
    Posix::SyncFolder(folder);
    return true;
}

}  // namespace Posix
