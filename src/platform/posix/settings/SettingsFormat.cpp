// The settings file's text. It mirrors the registry keys and typed values below the current
// user's root; the program keeps one setting, and the format holds any key and value it is
// given and gives them back byte for byte. After the first save it reads:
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
// Blank lines and lines starting with '#' or ';' are comments: they are kept, in their place,
// when the file is written again. A CR before a line's end is ignored. Any other line, a value
// before the first key, a repeated key or value, a line over 1024 bytes or a file over 64 KiB
// makes the whole file unusable.
#include "SettingsFormat.h"

#include <cstdint>

#include "platform/Messages.h"

namespace Posix {
namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControl(const std::string& text) {
    for (char c : text)
        if (IsControl(c)) return true;
    return false;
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
    const std::size_t end = data.size() - 1;
    for (std::size_t i = 0; i < end; ++i)
        if (data[i] == '\0' || IsControl(data[i])) return false;
    return true;
}

void AppendHexBytes(const std::string& data, std::string& out) {
    static const char Digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (i > 0) out += ',';
        out += Digits[byte >> 4];
        out += Digits[byte & 0x0F];
    }
}

void AppendData(const Platform::StoredValue& value, std::string& out) {
    const std::string& data = value.Data;
    if ((value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) && IsPlainText(data)) {
        out += value.Type == REG_SZ ? "sz:" : "expand_sz:";
        out.append(data, 0, data.size() - 1);
    } else if (value.Type == REG_DWORD && data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(data[i]);
        out += "dword:" + std::to_string(number);
    } else {
        out += value.Type == REG_BINARY ? "hex:" : "hex(" + std::to_string(value.Type) + "):";
        AppendHexBytes(data, out);
    }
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

bool ParseLines(const std::string& text, SettingsTree& tree) {
    if (text.size() > MaxSettingsFile) return false;
    std::string comments;  // comment lines waiting for the line they stand before
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r') --length;
        const std::string line = text.substr(start, length);
        // A comment is kept as it stood, its carriage return too: dropped, each save would
        // take one more from a line that ends in several.
        const std::string whole = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > MaxSettingsLine) return false;
        if (IsBlank(line) || line[0] == '#' || line[0] == ';') {
            comments += whole + '\n';
            continue;
        }

        if (line[0] == '[') {
            if (line.size() < 3 || line.back() != ']') return false;
            const std::string path = line.substr(1, line.size() - 2);
            if (!ValidKeyPath(path) || !tree.AddKey(path, comments)) return false;
            comments.clear();
            continue;
        }

        // A value line belongs to the key listed last; there must be one.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        const std::string name = line.substr(0, equals);
        Platform::StoredValue value;
        if (!ValidName(name) || !ParseData(line.substr(equals + 1), value)) return false;
        if (!tree.AppendValue(name, value, comments)) return false;
        comments.clear();
    }
    tree.Trailer = comments;
    return true;
}

bool AppendLine(std::string& text, std::size_t lineStart, std::string& problem) {
    if (text.size() - lineStart > MaxSettingsLine) {
        problem = "a line would be longer than " + std::to_string(MaxSettingsLine) + " bytes";
        return false;
    }
    text += '\n';
    return true;
}

}  // namespace

bool ValidKeyPath(const std::string& path) {
    return !path.empty() && !HasControl(path) && path.front() != '\\' && path.back() != '\\' &&
           path.find("\\\\") == std::string::npos;
}

bool ParseSettings(const std::string& text, SettingsTree& tree) {
    tree = SettingsTree{};
    if (ParseLines(text, tree)) return true;
    tree = SettingsTree{};
    return false;
}

bool WriteSettings(const SettingsTree& tree, std::string& text, std::string& problem) {
    text.clear();
    problem.clear();
    for (const Key& key : tree.Keys()) {
        if (!ValidKeyPath(key.Path)) {
            problem = "the key name '" + key.Path + "' cannot be written";
            return false;
        }
        text += key.Comments;
        const std::size_t lineStart = text.size();
        text += '[';
        text += key.Path;
        text += ']';
        if (!AppendLine(text, lineStart, problem)) return false;
        for (const NamedValue& named : key.Values) {
            if (!ValidName(named.Name)) {
                problem = "the value name '" + named.Name + "' cannot be written";
                return false;
            }
            text += named.Comments;
            const std::size_t valueStart = text.size();
            text += named.Name;
            text += '=';
            AppendData(named.Value, text);
            if (!AppendLine(text, valueStart, problem)) return false;
        }
    }
    text += tree.Trailer;
    // What is written must read back.
    if (text.size() > MaxSettingsFile) {
        problem = "the settings would be larger than " + std::to_string(MaxSettingsFile / 1024) +
                  " KiB";
        return false;
    }
    return true;
}

}  // namespace Posix
