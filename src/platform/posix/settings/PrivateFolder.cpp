// Making a folder path level by level, since mkdir makes only the last one.
#include "PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Posix {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string OsError(const std::string& what, const std::string& path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

bool MakePrivatePath(const std::string& folder, std::string& error) {
    if (folder.empty() || IsFolder(folder)) return true;
    // Each level from the top; a "/" at the start or doubled adds no level.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string level = folder.substr(0, end);
        if (!level.empty() && level.back() != '/' && mkdir(level.c_str(), 0700) != 0) {
            const int code = errno;
            if (code != EEXIST) {
                error = OsError("cannot make the folder", level, code);
                return false;
            }
            if (!IsFolder(level)) {
                error = OsError("cannot make the folder", level, ENOTDIR);
                return false;
            }
        }
        if (end == std::string::npos) return true;
    }
}

}  // namespace Posix
