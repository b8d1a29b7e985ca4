// String helpers: command-line splitting, upper-casing and integer conversion.
#include "SysUtils.h"

#include "platform/Platform.h"

namespace {

// Blanks and control characters separate arguments.
bool IsSeparator(unsigned char c) { return c <= ' '; }

// Decodes one UTF-8 sequence at text[i]; returns its length (1 for a stray byte).
std::size_t SequenceLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // Continuation bytes (0x80 to 0xBF) match none of these tests and keep length 1, so a stray
    // one is stepped over alone.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A sequence cut off by the end of the text counts as one byte, which keeps the reads below
    // inside the string and still moves the caller forward.
    if (i + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

}  // namespace

// Each call scans from the start and drops arguments until it reaches the one asked for. With the
// line x "b c"d e, index 1 gives b cd: quotes only switch blank handling and don't end an
// argument.
std::string ParamStrOf(const std::string& commandLine, int index) {
    if (index < 0) return {};
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    for (int current = 0;; ++current) {
        while (i < n && IsSeparator(static_cast<unsigned char>(commandLine[i]))) ++i;
        if (i >= n) return {};
        std::string argument;
        bool quoted = false;
        // An unclosed quote runs to the end of the line. An empty pair of quotes still counts as
        // an argument, so an empty result doesn't prove that the index was past the end.
        while (i < n && (quoted || !IsSeparator(static_cast<unsigned char>(commandLine[i])))) {
            if (commandLine[i] == '"') quoted = !quoted;
            else argument += commandLine[i];
            ++i;
        }
        if (current == index) return argument;
    }
}

std::string ParamStr(int index) {
    std::string line;
    std::vector<std::string> arguments;
    // Only a single unsplit line goes through the quote rules; arguments the system has already
    // split keep any quotes they contain.
    if (!Platform::CommandLine(line, arguments)) return ParamStrOf(line, index);
    return index >= 0 && static_cast<std::size_t>(index) < arguments.size() ? arguments[static_cast<std::size_t>(index)] : "";
}

// Works sequence by sequence and replaces bytes in place, so the result has the same byte length
// as the input. Characters outside the three handled ranges are copied unchanged.
std::string AnsiUpperCase(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        std::string piece = text.substr(i, length);
        const auto b0 = static_cast<unsigned char>(piece[0]);
        if (length == 1 && b0 >= 'a' && b0 <= 'z') {
            piece[0] = static_cast<char>(b0 - 'a' + 'A');
        } else if (length == 2 && b0 == 0xC3) {
            // Latin-1 à..þ (but not ÷) map to À..Þ
            const auto b1 = static_cast<unsigned char>(piece[1]);
            // For example à, C3 A0, becomes À, C3 80. ß (C3 9F) and ÿ (C3 BF) fall outside the
            // range and stay as they are.
            if (b1 >= 0xA0 && b1 <= 0xBE && b1 != 0xB7) piece[1] = static_cast<char>(b1 - 0x20);
        } else if (length == 3 && b0 == 0xEF && static_cast<unsigned char>(piece[1]) == 0xBD) {
            // full-width ａ..ｚ (U+FF41..U+FF5A) map to Ａ..Ｚ (U+FF21..U+FF3A)
            const auto b2 = static_cast<unsigned char>(piece[2]);
            if (b2 >= 0x81 && b2 <= 0x9A) {
                // The capitals lie in the previous block of 64, so both bytes change: EF BD 81
                // becomes EF BC A1.
                piece[1] = static_cast<char>(0xBC);
                piece[2] = static_cast<char>(b2 + 0x20);
            }
        }
        result += piece;
        i += length;
    }
    return result;
}

// Advances by whole sequences, so the cut never lands inside a valid character; a count beyond the
// end gives the whole text.
std::string FirstChars(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t taken = 0; taken < count && i < text.size(); ++taken)
        i += SequenceLength(text, i);
    return text.substr(0, i);
}

// Writes value only on success, so a caller's earlier content survives a failure.
bool TryStrToInt(const std::string& text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Rejects empty text, blanks alone and a lone sign.
    if (i >= text.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so a long run of digits can't overflow the 64-bit sum.
        // 2147483648 itself must pass here because it is valid after a minus sign.
        if (magnitude > 2147483648LL) return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Catches the one value left over, 2147483648 without a minus sign.
    if (signedValue > 2147483647LL) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

std::int32_t StrToInt(const std::string& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue) {
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

std::string FormatMessage(const std::string& pattern, const std::string& argument) {
    const std::size_t at = pattern.find("%s");
    // Without a placeholder the argument is dropped.
    if (at == std::string::npos) return pattern;
    // The argument is inserted without being searched, so a "%s" inside it stays as text.
    return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}
