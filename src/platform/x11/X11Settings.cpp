// The Linux program's raw settings store: one small text file mirroring the registry keys and
// typed values below the current user's root. The program keeps one setting; the format holds
// any key and value it is given and gives them back byte for byte. No X here, on purpose.
//
// The file is $XDG_CONFIG_HOME/prism-chorus/settings.ini ($HOME/.config when XDG_CONFIG_HOME
// is unset or not absolute); with neither variable set there is no file: reads find nothing
// and writes fail. After the first save it reads:
//
//   [Software\Brightloom]
//   [Software\Brightloom\PrismChorus]
//   Color=sz:1
//
// "[path]" lists a key; the value lines after it belong to it, each "name=tag:data":
//   sz:<text>             REG_SZ, the data being the text and one NUL
//   expand_sz:<text>      REG_EXPAND_SZ, likewise
//   dword:<decimal>       REG_DWORD, four bytes, least significant first
//   hex:<bytes>           REG_BINARY, each byte two hex digits, separated by commas
//   hex(<type>):<bytes>   any other type, and data the forms above cannot hold exactly
// A key also exists through the keys listed below it. Keys and names compare without regard to
// ASCII letter case, as in the registry, and keep the spelling they were first given.
// Blank lines, lines starting with '#' or ';' and a CR before a line's end are ignored. Any
// other line, a value before the first key, a repeated key or value, a line over 1024 bytes
// or a file over 64 KiB makes the whole file unusable: it reads as no file at all and the next
// change replaces it. A file that cannot be opened or read is left alone and writes fail.
//
// Every change rewrites the whole file: a temporary file in the same folder, flushed to disk,
// renamed over the old one, so a crash leaves either the old file or the new one.
#include "X11Settings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Messages.h"

namespace X11Settings {
namespace {

constexpr std::size_t MaxLine = 1024;
constexpr std::size_t MaxFile = 64 * 1024;

std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool SameName(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControl(const std::string& text) {
    for (char c : text)
        if (IsControl(c)) return true;
    return false;
}

// Key paths are names joined by single backslashes, as the registry has them.
bool ValidPath(const std::string& path) {
    return !path.empty() && !HasControl(path) && path.front() != '\\' && path.back() != '\\' &&
           path.find("\\\\") == std::string::npos;
}

// A name must not be taken for a key, a comment or a name ending early.
bool ValidName(const std::string& name) {
    if (HasControl(name) || name.find('=') != std::string::npos) return false;
    return name.empty() || (name[0] != '[' && name[0] != '#' && name[0] != ';');
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Text data that the sz forms give back exactly: one NUL at the end and none before it.
bool IsPlainText(const std::string& data) {
    if (data.empty() || data.back() != '\0') return false;
    const std::string text = data.substr(0, data.size() - 1);
    return text.find('\0') == std::string::npos && !HasControl(text);
}

std::string HexBytes(const std::string& data) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (i > 0) out += ',';
        out += Digits[byte >> 4];
        out += Digits[byte & 0x0F];
    }
    return out;
}

std::string FormatData(const Platform::StoredValue& value) {
    const std::string& data = value.Data;
    if (value.Type == REG_SZ && IsPlainText(data)) return "sz:" + data.substr(0, data.size() - 1);
    if (value.Type == REG_EXPAND_SZ && IsPlainText(data))
        return "expand_sz:" + data.substr(0, data.size() - 1);
    if (value.Type == REG_DWORD && data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(data[i]);
        return "dword:" + std::to_string(number);
    }
    if (value.Type == REG_BINARY) return "hex:" + HexBytes(data);
    return "hex(" + std::to_string(value.Type) + "):" + HexBytes(data);
}

bool ParseNumber(const std::string& text, std::uint32_t& number) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexBytes(const std::string& text, std::string& data) {
    data.clear();
    if (text.empty()) return true;
    if (text.size() % 3 != 2) return false;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        if (i + 2 < text.size() && text[i + 2] != ',') return false;
        data += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool ParseData(const std::string& text, Platform::StoredValue& value) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string tag = text.substr(0, colon);
    const std::string body = text.substr(colon + 1);
    if (tag == "sz" || tag == "expand_sz") {
        if (HasControl(body)) return false;
        value.Type = tag == "sz" ? REG_SZ : REG_EXPAND_SZ;
        value.Data = body + '\0';
        return true;
    }
    if (tag == "dword") {
        std::uint32_t number = 0;
        if (!ParseNumber(body, number)) return false;
        value.Type = REG_DWORD;
        value.Data.clear();
        for (int i = 0; i < 4; ++i) value.Data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (tag == "hex") {
        value.Type = REG_BINARY;
        return ParseHexBytes(body, value.Data);
    }
    if (tag.size() > 5 && tag.compare(0, 4, "hex(") == 0 && tag.back() == ')')
        return ParseNumber(tag.substr(4, tag.size() - 5), value.Type) &&
               ParseHexBytes(body, value.Data);
    return false;
}

Key* FindKey(Document& document, const std::string& keyPath) {
    for (Key& key : document.Keys)
        if (SameName(key.Path, keyPath)) return &key;
    return nullptr;
}

const Key* FindKey(const Document& document, const std::string& keyPath) {
    return FindKey(const_cast<Document&>(document), keyPath);
}

bool ParseLines(const std::string& text, Document& document) {
    if (text.size() > MaxFile) return false;
    Key* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxLine) return false;
        if (IsBlank(line) || line[0] == '#' || line[0] == ';') continue;

        if (line[0] == '[') {
            if (line.size() < 3 || line.back() != ']') return false;
            const std::string path = line.substr(1, line.size() - 2);
            if (!ValidPath(path) || FindKey(document, path) != nullptr) return false;
            document.Keys.push_back(Key{path, {}});
            current = &document.Keys.back();
            continue;
        }

        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) return false;
        NamedValue named;
        named.Name = line.substr(0, equals);
        if (!ValidName(named.Name)) return false;
        if (!ParseData(line.substr(equals + 1), named.Value)) return false;
        for (const NamedValue& existing : current->Values)
            if (SameName(existing.Name, named.Name)) return false;
        current->Values.push_back(named);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool MakeFolder(const std::string& folder) {
    if (folder.empty()) return true;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The prism-chorus folder, and the config folder above it when even that is missing.
bool EnsureFolder(const std::string& folder) {
    if (MakeFolder(folder)) return true;
    if (errno != ENOENT) return false;
    return MakeFolder(FolderOf(folder)) && MakeFolder(folder);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; the new file is complete either way, so a failure here
// is not worth reporting.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool Parse(const std::string& text, Document& document) {
    document = Document{};
    if (ParseLines(text, document)) return true;
    document = Document{};
    return false;
}

bool Serialise(const Document& document, std::string& text) {
    text.clear();
    for (const Key& key : document.Keys) {
        if (!ValidPath(key.Path)) return false;
        std::string line = "[" + key.Path + "]";
        if (line.size() > MaxLine) return false;
        text += line + "\n";
        for (const NamedValue& named : key.Values) {
            if (!ValidName(named.Name)) return false;
            line = named.Name + "=" + FormatData(named.Value);
            if (line.size() > MaxLine) return false;
            text += line + "\n";
        }
    }
    // What is written must read back.
    return text.size() <= MaxFile;
}

bool KeyExists(const Document& document, const std::string& keyPath) {
    const std::string wanted = Fold(keyPath);
    for (const Key& key : document.Keys) {
        const std::string path = Fold(key.Path);
        if (path == wanted) return true;
        if (path.size() > wanted.size() && path.compare(0, wanted.size(), wanted) == 0 &&
            path[wanted.size()] == '\\')
            return true;
    }
    return false;
}

void AddKey(Document& document, const std::string& keyPath) {
    if (FindKey(document, keyPath) == nullptr) document.Keys.push_back(Key{keyPath, {}});
}

const Platform::StoredValue* FindValue(const Document& document, const std::string& keyPath,
                                       const std::string& name) {
    const Key* key = FindKey(document, keyPath);
    if (key == nullptr) return nullptr;
    for (const NamedValue& named : key->Values)
        if (SameName(named.Name, name)) return &named.Value;
    return nullptr;
}

bool PutValue(Document& document, const std::string& keyPath, const std::string& name,
              const Platform::StoredValue& value) {
    if (!KeyExists(document, keyPath)) return false;
    AddKey(document, keyPath);  // a key known only through the keys below it gets its own line
    Key& key = *FindKey(document, keyPath);
    for (NamedValue& named : key.Values) {
        if (SameName(named.Name, name)) {
            named.Value = value;  // the name keeps its first spelling, as in the registry
            return true;
        }
    }
    key.Values.push_back(NamedValue{name, value});
    return true;
}

std::string SettingsPath() {
    std::string base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (configHome != nullptr && configHome[0] == '/') base = configHome;
    else if (home != nullptr && home[0] != '\0') base = std::string(home) + "/.config";
    else return {};
    return base + "/prism-chorus/settings.ini";
}

ReadOutcome ReadSettingsFile(const std::string& path, std::string& text) {
    text.clear();
    // Non-blocking, so that a pipe put in the file's place cannot hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Absent
                                                            : ReadOutcome::Unreadable;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadOutcome::Unreadable;
    }
    char buffer[4096];
    // One byte past the limit is enough for the parser to refuse the file.
    while (text.size() <= MaxFile) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return ReadOutcome::Unreadable;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ReadOutcome::Read;
}

bool WriteSettingsFile(const std::string& path, const std::string& text) {
    const std::string folder = FolderOf(path);
    if (!EnsureFolder(folder)) return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);  // mode 0600, like the file it replaces
    if (fd < 0) return false;
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace X11Settings

namespace {

using X11Settings::Document;

// Values fixed for this run: the store answers with them, and takes their keys as present,
// without reading or writing the file.
Document& Fixed() {
    static auto* fixed = new Document;
    return *fixed;
}

// The file's keys and values: empty for a missing or unusable file, false when an existing
// file cannot be read (then nothing may be written over it).
bool Load(const std::string& path, Document& document) {
    std::string text;
    switch (X11Settings::ReadSettingsFile(path, text)) {
    case X11Settings::ReadOutcome::Absent: document = Document{}; return true;
    case X11Settings::ReadOutcome::Unreadable: return false;
    case X11Settings::ReadOutcome::Read:
        X11Settings::Parse(text, document);  // an unusable file leaves it empty
        return true;
    }
    return false;
}

Platform::StoreResult Save(const std::string& path, const Document& document) {
    std::string text;
    return X11Settings::Serialise(document, text) && X11Settings::WriteSettingsFile(path, text)
               ? Platform::StoreResult::Ok
               : Platform::StoreResult::Failed;
}

}  // namespace

void X11Settings::FixValue(const std::string& keyPath, const std::string& name,
                           const Platform::StoredValue& value) {
    X11Settings::AddKey(Fixed(), keyPath);
    X11Settings::PutValue(Fixed(), keyPath, name, value);
}

namespace Platform {

StoreResult StoreCreateKey(const std::string& keyPath) {
    if (X11Settings::KeyExists(Fixed(), keyPath)) return StoreResult::Ok;
    const std::string path = X11Settings::SettingsPath();
    Document document;
    if (path.empty() || !Load(path, document)) return StoreResult::Failed;
    if (X11Settings::KeyExists(document, keyPath)) return StoreResult::Ok;  // nothing to write
    X11Settings::AddKey(document, keyPath);
    return Save(path, document);
}

// A key may be written when the folder lets the file be replaced; otherwise it is as read-only
// as a registry key the user may only read.
StoreResult StoreOpenKey(const std::string& keyPath) {
    if (X11Settings::KeyExists(Fixed(), keyPath)) return StoreResult::Ok;
    const std::string path = X11Settings::SettingsPath();
    Document document;
    if (path.empty()) return StoreResult::Missing;
    if (!Load(path, document)) return StoreResult::Failed;
    if (!X11Settings::KeyExists(document, keyPath)) return StoreResult::Missing;
    const std::string folder = path.substr(0, path.rfind('/'));
    return access(folder.c_str(), W_OK) == 0 ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    if (const StoredValue* fixed = X11Settings::FindValue(Fixed(), keyPath, name)) {
        value = *fixed;
        return StoreResult::Ok;
    }
    const std::string path = X11Settings::SettingsPath();
    Document document;
    if (path.empty() || !Load(path, document)) return StoreResult::Missing;
    const StoredValue* found = X11Settings::FindValue(document, keyPath, name);
    if (found == nullptr) return StoreResult::Missing;
    value = *found;
    return StoreResult::Ok;
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    const std::string path = X11Settings::SettingsPath();
    Document document;
    if (path.empty() || !Load(path, document)) return StoreResult::Failed;
    if (!X11Settings::PutValue(document, keyPath, name, value)) return StoreResult::Missing;
    return Save(path, document);
}

}  // namespace Platform
