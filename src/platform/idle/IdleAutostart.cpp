// The autostart entry. The Exec line names the program by the file it runs from (the link in
// bin/ resolved), so the entry keeps working whatever PATH the login session has. The entry is
// replaced through a temporary file in the same folder, flushed and renamed, so a desktop that
// reads the folder at login sees the old entry or the new one, never a part.
#include "IdleAutostart.h"

#include "platform/posix/FileWrites.h"
#include "platform/posix/hosts/HostArguments.h"
#include "platform/posix/settings/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Idle {
namespace {

constexpr const char* EntryName = "/autostart/prism-chorus.desktop";
// Larger than any entry we write; a larger file at our entry's name is not ours to compare.
constexpr std::size_t LargestEntry = 64 * 1024;

// The file's text, when it is a plain file we can read; false when it is absent.
bool ReadEntry(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    text.clear();
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= LargestEntry)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash);
    // A hidden name without .desktop at its end: no desktop takes the half-written file for an entry.
    std::string temporary = folder + "/.prism-chorus.desktop-XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = Posix::CannotError("write", path);
        return false;
    }
    bool written = fchmod(fd, mode) == 0 && Posix::WriteAll(fd, text) && fsync(fd) == 0;
    const int writeErrno = errno;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        errno = written ? errno : writeErrno;
        error = Posix::CannotError("write", path);
        unlink(temporary.c_str());
        return false;
    }
    Posix::SyncFolder(folder);
    return true;
}

}  // namespace

std::string AutostartPath(const char* xdgConfigHome, const char* home) {
    std::string config;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        config = xdgConfigHome;
    } else if (home != nullptr && home[0] == '/') {
        config = home;
        while (config.size() > 1 && config.back() == '/') config.pop_back();
        config += "/.config";
    } else {
        return {};
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + EntryName;
}

std::string ExecArgument(const std::string& word) {
    // The characters that make an argument need quotes; inside the quotes four of them need a
    // backslash. The value's own escapes come after the quoting: a backslash is written twice,
    // and a percent sign twice, since %x would be a field code.
    const bool quote = word.empty() || word.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string quoted;
    for (const char c : word) {
        if (quote && std::strchr("\"`$\\", c) != nullptr) quoted += '\\';
        quoted += c;
    }
    if (quote) quoted = '"' + quoted + '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '%') escaped += "%%";
        else escaped += c;
    }
    return escaped;
}

std::string AutostartEntry(const std::string& programPath, unsigned seconds) {
    for (const char c : programPath)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    const std::string idle = HostArguments::DurationText(seconds);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Prism Chorus\n"
           "Comment=Starts the Prism Chorus screen saver after " + idle + " without input\n"
           "Exec=" + ExecArgument(programPath) + " --idle " + idle + "\n"
           "Icon=prism-chorus\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

AutostartOutcome WriteAutostart(const std::string& entry, const std::string& text, const std::string& idleText) {
    AutostartOutcome outcome;
    // A link (a dotfile manager's) stays a link: the file it names is the one replaced.
    std::string path;
    if (!Posix::LinkedFile(entry, path, outcome.Message)) return outcome;
    std::string old;
    const bool exists = ReadEntry(path, old);
    if (exists && old == text) {
        outcome.Ok = true;
        outcome.Message = entry + " already starts the idle watcher after " + idleText + "; nothing changed";
        return outcome;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!Posix::MakePrivatePath(folder, outcome.Message)) return outcome;
    mode_t mode = 0;
    struct stat info {};
    if (exists && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (!ReplaceFile(path, text, mode, outcome.Message)) return outcome;
    outcome.Ok = outcome.Changed = true;
    outcome.Message = (exists ? "updated " : "wrote ") + entry + ": the idle watcher starts at login and starts the saver after " +
                      idleText + " idle";
    return outcome;
}

AutostartOutcome RemoveAutostart(const std::string& path) {
    AutostartOutcome outcome;
    if (unlink(path.c_str()) != 0) {
        if (errno != ENOENT) {
            outcome.Message = Posix::CannotError("remove", path);
            return outcome;
        }
        outcome.Ok = true;
        outcome.Message = "no " + path + "; nothing to remove";
        return outcome;
    }
    outcome.Ok = outcome.Changed = true;
    outcome.Message = "removed " + path + ": the idle watcher no longer starts at login";
    return outcome;
}

int Autostart(bool off, unsigned seconds) {
    const std::string path = AutostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (path.empty()) {
        std::fprintf(stderr, "prism-chorus: HOME is not set to a full path; it says where ~/.config/autostart is\n");
        return 1;
    }
    AutostartOutcome outcome;
    if (off) {
        outcome = RemoveAutostart(path);
    } else {
        std::string program;
        if (!Posix::ThisProgram(program)) {
            std::fprintf(stderr, "prism-chorus: %s\n", Posix::CannotError("find", "this program").c_str());
            return 1;
        }
        const std::string text = AutostartEntry(program, seconds);
        if (text.empty()) {
            std::fprintf(stderr, "prism-chorus: the program's path '%s' cannot stand in an autostart entry\n",
                         program.c_str());
            return 1;
        }
        outcome = WriteAutostart(path, text, HostArguments::DurationText(seconds));
    }
    std::fprintf(outcome.Ok ? stdout : stderr, "%s%s\n", outcome.Ok ? "" : "prism-chorus: ", outcome.Message.c_str());
    return outcome.Ok ? 0 : 1;
}

}  // namespace Idle
