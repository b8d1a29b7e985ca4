// Writing a file whole: see FileWrites.h.
#include "FileWrites.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Posix {

std::string CannotError(const std::string& what, const std::string& path) {
    // Reads errno as it stands now, so call this straight after the failure, before another call
    // can change it.
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text: if 4 of 10 bytes go, the next round starts at
        // byte 4 with 6 left.
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool LinkedFile(const std::string& path, std::string& file, std::string& error) {
    file = path;
    struct stat link {};
    // A path that cannot be examined, such as a file not made yet, counts as no link, so a caller
    // can still create it there.
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    char resolved[PATH_MAX];
    // Follows a chain of links to its end, and fails when the last one names nothing.
    if (realpath(path.c_str(), resolved) == nullptr) {
        error = CannotError("follow the link", path);
        return false;
    }
    file = resolved;
    return true;
}

bool ThisProgram(std::string& path) {
    char program[PATH_MAX];
    if (realpath("/proc/self/exe", program) == nullptr) return false;
    path = program;
    return true;
}

}  // namespace Posix
