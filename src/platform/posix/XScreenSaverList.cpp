// A user's XScreenSaver list, read and extended as text. The file is X resources: a resource
// starts on a line of its own ("programs:" in the user's file, "*programs:" in the system's)
// and goes on over every line that ends in a backslash; the list's entries are separated by
// the two characters \n. An entry is `[-] [visual:] ["Name"] command`, "-" meaning disabled.
// Lines are kept exactly as they were: the one change to an existing line is the continuation
// added to the list's last line, so that the new entry can follow it. The entry goes last,
// since the user's "selected:" counts entries from the top.
#include "XScreenSaverList.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace XScreenSaverList {
namespace {

constexpr const char* ProgramName = "prism-chorus";
// Larger than any list a person keeps; a larger "~/.xscreensaver" is not one.
constexpr std::size_t LargestFile = 4 << 20;

struct Line {
    std::size_t Begin = 0, End = 0;  // the line's text, without its newline
    bool Newline = false;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back({begin, text.size(), false});
            break;
        }
        lines.push_back({begin, end, true});
        begin = end + 1;
    }
    return lines;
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
// last line, then the rest.
std::string AppendedAfter(const std::string& text, const std::vector<Line>& lines, const Span& span,
                          const std::string& entry) {
    const Line& last = lines[span.Last];
    std::string tail = text.substr(last.Begin, last.End - last.Begin);
    if (span.Last == span.First) tail = tail.substr(span.ValueStart);
    tail = Trimmed(tail);
    const bool endsEntry = tail.empty() || (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "\\n") == 0);
    std::string out = text.substr(0, last.End);
    out += endsEntry ? "\\" : "\\n\\";
    out += '\n';
    out += entry;
    out += '\n';
    if (last.Newline) out += text.substr(last.End + 1);
    return out;
}

std::string SystemError(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

enum class Read { Ok, Absent, Failed };
Read ReadFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Absent;
        error = SystemError("read", path);
        return Read::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": not a plain file";
        close(fd);
        return Read::Failed;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = SystemError("read", path);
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

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The new file beside the old one, flushed, then renamed over it: XScreenSaver, which reads
// the file whenever it changes, sees the old list or the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string temporary = path + ".prism-chorus-XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = SystemError("write", path) + " (no new file could be made in " + folder + ")";
        return false;
    }
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    const int writeErrno = errno;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        errno = written ? errno : writeErrno;
        error = SystemError("write", path);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is on disk once the folder is.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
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
    const std::size_t begin = systemLines[span.First].Begin, end = systemLines[span.Last].End;
    std::string list = "programs:" + systemText->substr(begin + span.ValueStart, end - begin - span.ValueStart) + "\n";
    const std::vector<Line> listLines = SplitLines(list);
    Span listSpan;
    FindList(list, listLines, listSpan);
    list = AppendedAfter(list, listLines, listSpan, entry);

    edit.Changed = true;
    edit.Text = userText != nullptr ? *userText : std::string();
    if (!edit.Text.empty() && edit.Text.back() != '\n') edit.Text += '\n';
    edit.Text += list;
    return edit;
}

Outcome AddToUserList(const std::string& userFile, const std::string& systemFile, const std::string& programPath) {
    Outcome outcome;
    // A link (a dotfile manager's) stays a link: the file it names is the one replaced.
    std::string path = userFile;
    struct stat link {};
    if (lstat(userFile.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(userFile.c_str(), resolved) == nullptr) {
            outcome.Message = SystemError("follow the link", userFile);
            return outcome;
        }
        path = resolved;
    }

    std::string userText, systemText, error;
    const Read user = ReadFile(path, userText, error);
    if (user == Read::Failed) {
        outcome.Message = error;
        return outcome;
    }
    const Read system = ReadFile(systemFile, systemText, error);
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
    outcome.Ok = true;
    if (!edit.Changed) {
        outcome.Message = (user == Read::Ok ? userFile : systemFile) + " already lists Prism Chorus; nothing changed";
        return outcome;
    }
    struct stat old {};
    mode_t mode = 0;
    if (user == Read::Ok && stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (!ReplaceFile(path, edit.Text, mode, outcome.Message)) {
        outcome.Ok = false;
        return outcome;
    }
    outcome.Changed = true;
    outcome.Message = "Prism Chorus (" + programPath + ") added to the list of savers in " + userFile;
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
    char program[PATH_MAX];
    if (realpath("/proc/self/exe", program) == nullptr) {
        std::fprintf(stderr, "prism-chorus: %s\n", SystemError("find", "this program").c_str());
        return 1;
    }
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const Outcome outcome = AddToUserList(folder + "/.xscreensaver", SystemListPath, program);
    std::fprintf(outcome.Ok ? stdout : stderr, "%s%s\n", outcome.Ok ? "" : "prism-chorus: ", outcome.Message.c_str());
    return outcome.Ok ? 0 : 1;
}

}  // namespace XScreenSaverList
