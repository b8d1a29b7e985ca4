// A user's XScreenSaver list, read and extended as text. The file is X resources: a resource
// starts on a line of its own ("programs:" in the user's file, "*programs:" in the system's)
// and goes on over every line that ends in a backslash (before \n or \r\n); the list's entries are separated by
// the two characters \n. An entry is `[-] [visual:] ["Name"] command`, "-" meaning disabled.
// Lines are kept exactly as they were: the one change to an existing line is the continuation
// added to the list's last line, so that the new entry can follow it. The entry goes last,
// since the user's "selected:" counts entries from the top.
#include "XScreenSaverList.h"

#include "platform/posix/FileWrites.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace XScreenSaverList {
namespace {

constexpr const char* ProgramName = "prism-chorus";
// Larger than any list a person keeps; a larger "~/.xscreensaver" is not one.
constexpr std::size_t LargestFile = 4 << 20;
// Reads, edits and renames tried before giving up on a file another program keeps writing.
constexpr int MaxAttempts = 5;

struct Line {
    std::size_t Begin = 0, End = 0;  // the line's text, without its line end
    std::size_t Next = 0;            // where the following line begins
    bool Newline = false;
};

// A line ends at \n; a \r before it belongs to the line end (a file written on Windows), so
// that a backslash before \r\n still continues the resource.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back({begin, text.size(), text.size(), false});
            break;
        }
        const std::size_t textEnd = end > begin && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({begin, textEnd, end + 1, true});
        begin = end + 1;
    }
    return lines;
}

// The line end the file uses: that of its first line, \n where it has none.
std::string LineEndOf(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// An odd number of backslashes at the end: the last one continues the resource; an even
// number are escaped backslashes.
bool Continues(const std::string& line) {
    std::size_t count = 0;
    for (std::size_t i = line.size(); i > 0 && line[i - 1] == '\\'; --i) ++count;
    return count % 2 == 1;
}

// Where "programs" and its colon end when the line starts that resource: "programs:",
// "*programs :", "XScreenSaver.programs:"; npos otherwise (comments, other resources).
std::size_t ProgramsValueStart(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i < line.size() && (line[i] == '!' || line[i] == '#')) return std::string::npos;
    const std::size_t nameBegin = i;
    while (i < line.size() && line[i] != ':' && !IsSpace(line[i])) ++i;
    const std::string name = line.substr(nameBegin, i - nameBegin);
    const std::string key = "programs";
    if (name.size() < key.size() || name.compare(name.size() - key.size(), key.size(), key) != 0) return std::string::npos;
    if (name.size() > key.size()) {
        const char before = name[name.size() - key.size() - 1];
        if (before != '*' && before != '.') return std::string::npos;
    }
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size() || line[i] != ':') return std::string::npos;
    return i + 1;
}

// The lines of the programs resource: [first, last], or false when the text has none.
struct Span {
    std::size_t First = 0, Last = 0;
    std::size_t ValueStart = 0;  // in the first line
};
bool FindList(const std::string& text, const std::vector<Line>& lines, Span& span) {
    bool continued = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string line = text.substr(lines[n].Begin, lines[n].End - lines[n].Begin);
        const bool starts = !continued;
        continued = Continues(line);
        if (!starts) continue;
        const std::size_t value = ProgramsValueStart(line);
        if (value == std::string::npos) continue;
        span.First = span.Last = n;
        span.ValueStart = value;
        while (Continues(text.substr(lines[span.Last].Begin, lines[span.Last].End - lines[span.Last].Begin)) &&
               span.Last + 1 < lines.size())
            ++span.Last;
        return true;
    }
    return false;
}

// The list's value as one string: the continuations taken out.
std::string ListValue(const std::string& text, const std::vector<Line>& lines, const Span& span) {
    std::string value;
    for (std::size_t n = span.First; n <= span.Last; ++n) {
        std::string line = text.substr(lines[n].Begin, lines[n].End - lines[n].Begin);
        if (n == span.First) line = line.substr(span.ValueStart);
        if (Continues(line)) line.pop_back();
        value += line;
    }
    return value;
}

// The entry's command's program, as a file name without its folder.
std::string ProgramOf(std::string entry) {
    entry = Trimmed(entry);
    if (!entry.empty() && entry[0] == '-') entry = Trimmed(entry.substr(1));
    // A visual ("GL:", "default:") is a word ending in a colon before the name or command.
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos && entry.find_first_of(" \t\"") > colon) entry = Trimmed(entry.substr(colon + 1));
    if (!entry.empty() && entry[0] == '"') {
        const std::size_t close = entry.find('"', 1);
        entry = close == std::string::npos ? std::string() : Trimmed(entry.substr(close + 1));
    }
    const std::string command = entry.substr(0, entry.find_first_of(" \t"));
    const std::size_t slash = command.rfind('/');
    return slash == std::string::npos ? command : command.substr(slash + 1);
}

bool ValueLists(const std::string& value) {
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = value.find("\\n", begin);
        if (ProgramOf(value.substr(begin, end == std::string::npos ? std::string::npos : end - begin)) == ProgramName)
            return true;
        if (end == std::string::npos) return false;
        begin = end + 2;
    }
}

// XScreenSaver splits a command into words at blanks and knows no quoting for them.
bool PlainPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (const char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("/._+-", c)))
            return false;
    return true;
}

// Lines [0, last] of `text` as they are, the last one continued, then the entry as the new
// last line, then the rest. A last line that already continues (the list runs on to the end of
// the file) keeps its backslash; it only gains the \n that ends its entry, where missing.
std::string AppendedAfter(const std::string& text, const std::vector<Line>& lines, const Span& span,
                          const std::string& entry) {
    const Line& last = lines[span.Last];
    const std::string lineEnd = LineEndOf(text);
    std::string line = text.substr(last.Begin, last.End - last.Begin);
    const std::size_t valueStart = span.Last == span.First ? span.ValueStart : 0;
    const bool continued = Continues(line);
    std::size_t keep = line.size();  // the part of the line kept as it is
    if (continued) {
        --keep;
        while (keep > valueStart && IsSpace(line[keep - 1])) --keep;
    }
    const std::string tail = Trimmed(line.substr(valueStart, keep - valueStart));
    const bool endsEntry = tail.empty() || (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "\\n") == 0);
    std::string out = text.substr(0, last.Begin);
    if (continued) {
        out += line.substr(0, keep);
        if (!endsEntry) out += "\\n";
        out += line.substr(keep);
    } else {
        out += line;
        out += endsEntry ? "\\" : "\\n\\";
    }
    out += lineEnd;
    out += entry;
    out += lineEnd;
    if (last.Newline) out += text.substr(last.Next);
    return out;
}

// What a read saw of the file: the file itself (device and inode), its size and times, and
// whose it is. Just before the rename the file must still look the same, or another program
// (xscreensaver-settings saving the user's choice) wrote it after our read.
struct Seen {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{}, Changed{};
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;
};

Seen SeenOf(const struct stat& info) {
    Seen seen;
    seen.Exists = true;
    seen.Device = info.st_dev;
    seen.Inode = info.st_ino;
    seen.Size = info.st_size;
    seen.Modified = info.st_mtim;
    seen.Changed = info.st_ctim;
    seen.Owner = info.st_uid;
    seen.Group = info.st_gid;
    seen.Mode = info.st_mode & 07777;
    return seen;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

enum class Read { Ok, Absent, Failed };
Read ReadFile(const std::string& path, std::string& text, Seen& seen, std::string& error) {
    seen = Seen();
    // Non-blocking: a pipe put at the path would otherwise hold the open until a writer came.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Absent;
        error = Posix::CannotError("read", path);
        return Read::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": not a plain file";
        close(fd);
        return Read::Failed;
    }
    seen = SeenOf(info);
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = Posix::CannotError("read", path);
            close(fd);
            return Read::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > LargestFile) {
            error = "cannot read " + path + ": larger than any XScreenSaver settings file";
            close(fd);
            return Read::Failed;
        }
    }
    close(fd);
    return Read::Ok;
}

// The old file's extended attributes (its ACL among them) onto the new one. Some may not be
// ours to set (a security label): those are left to the system's default.
void CopyAttributes(const std::string& from, int to) {
    const ssize_t size = listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0) return;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) continue;
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        const ssize_t read = getxattr(from.c_str(), name, value.data(), value.size());
        if (read >= 0) fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

// The file to this owner and group; where the system allows only the group (a user's own
// file, in a group of theirs), that; where neither, it stays ours.
bool GiveTo(int fd, uid_t owner, gid_t group) {
    return fchown(fd, owner, group) == 0 || fchown(fd, static_cast<uid_t>(-1), group) == 0;
}

// Whether the file is still the one read: the same file, size and times, and the same text,
// since a change of the same size within one tick of the kernel's clock keeps the times. The
// status time changes with a chmod, chown or attribute change as well.
bool StillAsRead(const std::string& path, const Seen& seen, const std::string& text) {
    Seen now;
    std::string nowText, error;
    const Read read = ReadFile(path, nowText, now, error);
    if (!seen.Exists) return read == Read::Absent;
    return read == Read::Ok && now.Device == seen.Device && now.Inode == seen.Inode && now.Size == seen.Size &&
           SameTime(now.Modified, seen.Modified) && SameTime(now.Changed, seen.Changed) && nowText == text;
}

enum class Replaced { Done, ChangedMeanwhile, Failed };

// The new file beside the old one, flushed, then renamed over it: XScreenSaver, which reads
// the file whenever it changes, sees the old list or the new one, never a part. The new file
// gets the old one's owner, group, mode and attributes; a new list, made by root for a user
// (sudo keeps $HOME), goes to the owner of the folder it is in. Nothing is renamed over a file
// that changed since it was read.
Replaced ReplaceFile(const std::string& path, const std::string& text, const Seen& old, const std::string& oldText,
                     std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string temporary = path + ".prism-chorus-XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        error = Posix::CannotError("write", path) + " (no new file could be made in " + folder + ")";
        return Replaced::Failed;
    }
    mode_t mode = old.Mode;
    if (old.Exists) {
        GiveTo(fd, old.Owner, old.Group);
        CopyAttributes(path, fd);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
        struct stat place {};
        if (geteuid() == 0 && stat(folder.c_str(), &place) == 0) GiveTo(fd, place.st_uid, place.st_gid);
    }
    // After the owner: a change of owner takes the set-id bits away.
    bool written = fchmod(fd, mode) == 0 && Posix::WriteAll(fd, text) && fsync(fd) == 0;
    const int writeErrno = errno;
    written = close(fd) == 0 && written;
    if (written && !StillAsRead(path, old, oldText)) {
        unlink(temporary.c_str());
        return Replaced::ChangedMeanwhile;
    }
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        errno = written ? errno : writeErrno;
        error = Posix::CannotError("write", path);
        unlink(temporary.c_str());
        return Replaced::Failed;
    }
    // The rename itself is on disk once the folder is.
    Posix::SyncFolder(folder);
    return Replaced::Done;
}

}  // namespace

std::string EntryFor(const std::string& programPath) {
    return "\t\t\t\t\"Prism Chorus\"  " + programPath + " --root\t\t    \\n";
}

bool Lists(const std::string& text) {
    const std::vector<Line> lines = SplitLines(text);
    Span span;
    return FindList(text, lines, span) && ValueLists(ListValue(text, lines, span));
}

Edit WithEntry(const std::string* userText, const std::string* systemText, const std::string& programPath) {
    Edit edit;
    if (!PlainPath(programPath)) {
        edit.Error = "the program's path '" + programPath +
                     "' has characters that XScreenSaver's list cannot hold; add the line by hand";
        return edit;
    }
    const std::string entry = EntryFor(programPath);
    Span span;
    if (userText != nullptr) {
        const std::vector<Line> lines = SplitLines(*userText);
        if (FindList(*userText, lines, span)) {
            if (ValueLists(ListValue(*userText, lines, span))) return edit;
            edit.Changed = true;
            edit.Text = AppendedAfter(*userText, lines, span, entry);
            return edit;
        }
    }
    // No list of the user's own: XScreenSaver shows the system's, so that is the one to extend.
    if (systemText == nullptr) {
        edit.Error = "XScreenSaver's own list of savers was not found: is XScreenSaver installed?";
        return edit;
    }
    const std::vector<Line> systemLines = SplitLines(*systemText);
    if (!FindList(*systemText, systemLines, span)) {
        edit.Error = "XScreenSaver's own file has no list of savers (programs:)";
        return edit;
    }
    if (ValueLists(ListValue(*systemText, systemLines, span))) return edit;
    // Its lines as they are, but under the name the user's file gives the resource.
    // The system's lines with the user's file's line ends.
    const std::string lineEnd = userText != nullptr ? LineEndOf(*userText) : "\n";
    std::string list = "programs:";
    for (std::size_t n = span.First; n <= span.Last; ++n) {
        const std::size_t from = n == span.First ? systemLines[n].Begin + span.ValueStart : systemLines[n].Begin;
        list += systemText->substr(from, systemLines[n].End - from) + lineEnd;
    }
    const std::vector<Line> listLines = SplitLines(list);
    Span listSpan;
    FindList(list, listLines, listSpan);
    list = AppendedAfter(list, listLines, listSpan, entry);

    edit.Changed = true;
    edit.Text = userText != nullptr ? *userText : std::string();
    if (!edit.Text.empty() && edit.Text.back() != '\n') edit.Text += lineEnd;
    edit.Text += list;
    return edit;
}

Outcome AddToUserList(const std::string& userFile, const std::string& systemFile, const std::string& programPath) {
    Outcome outcome;
    // A link (a dotfile manager's) stays a link: the file it names is the one replaced.
    std::string path;
    if (!Posix::LinkedFile(userFile, path, outcome.Message)) return outcome;

    // Another program may write the file while we do (xscreensaver-settings saves the user's
    // choice at any moment): its change is read again and the entry added to it, a few times
    // at most, rather than lost under ours.
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        std::string userText, systemText, error;
        Seen seen, systemSeen;
        const Read user = ReadFile(path, userText, seen, error);
        if (user == Read::Failed) {
            outcome.Message = error;
            return outcome;
        }
        const Read system = ReadFile(systemFile, systemText, systemSeen, error);
        if (system == Read::Failed) {
            outcome.Message = error;
            return outcome;
        }
        const Edit edit = WithEntry(user == Read::Ok ? &userText : nullptr, system == Read::Ok ? &systemText : nullptr,
                                    programPath);
        if (!edit.Error.empty()) {
            outcome.Message = edit.Error;
            return outcome;
        }
        if (!edit.Changed) {
            outcome.Ok = true;
            outcome.Message = (user == Read::Ok ? userFile : systemFile) + " already lists Prism Chorus; nothing changed";
            return outcome;
        }
        const Replaced replaced = ReplaceFile(path, edit.Text, seen, userText, outcome.Message);
        if (replaced == Replaced::Failed) return outcome;
        if (replaced == Replaced::Done) {
            outcome.Ok = outcome.Changed = true;
            outcome.Message = "Prism Chorus (" + programPath + ") added to the list of savers in " + userFile;
            return outcome;
        }
    }
    outcome.Message = "cannot write " + userFile + ": another program kept changing it; nothing was changed, try again";
    return outcome;
}

int AddThisProgram() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        std::fprintf(stderr, "prism-chorus: HOME is not set to a full path; it says where ~/.xscreensaver is\n");
        return 1;
    }
    // The program as installed: bin/prism-chorus is a link to it, and XScreenSaver should run
    // the file itself.
    std::string program;
    if (!Posix::ThisProgram(program)) {
        std::fprintf(stderr, "prism-chorus: %s\n", Posix::CannotError("find", "this program").c_str());
        return 1;
    }
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const Outcome outcome = AddToUserList(folder + "/.xscreensaver", SystemListPath, program);
    std::fprintf(outcome.Ok ? stdout : stderr, "%s%s\n", outcome.Ok ? "" : "prism-chorus: ", outcome.Message.c_str());
    return outcome.Ok ? 0 : 1;
}

}  // namespace XScreenSaverList
