// The command line and the mode text read from it. ParamStrOf is compared with a splitter
// written here from the rule (blanks and control characters separate, a double-quoted stretch
// keeps its blanks and loses its quotes) and with the Windows entry point's own splitter,
// which must agree with it on the mode and the host; AnsiUpperCase with a byte-level map of
// its three ranges, and FirstChars must cut whole characters only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "framework/SysUtils.h"
#include "platform/win32/Win32Arguments.h"

namespace {

std::vector<std::string> SplitReference(const std::string& line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (const char ch : line) {
        if (!quoted && static_cast<unsigned char>(ch) <= ' ') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (ch == '"') quoted = !quoted;
        else current += ch;
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// ASCII a..z, Latin-1 à..þ but ÷ (C3 A0..BE, not B7) and full-width ａ..ｚ (EF BD 81..9A).
// Each starts with a byte that never continues a sequence, so scanning bytes finds them all.
std::string UpperReference(const std::string& text) {
    std::string out = text;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(out[i]); };
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (at(i) >= 'a' && at(i) <= 'z') {
            out[i] = static_cast<char>(at(i) - 0x20);
        } else if (at(i) == 0xC3 && i + 1 < out.size() && at(i + 1) >= 0xA0 && at(i + 1) <= 0xBE && at(i + 1) != 0xB7) {
            out[i + 1] = static_cast<char>(at(i + 1) - 0x20);
            ++i;
        } else if (at(i) == 0xEF && i + 2 < out.size() && at(i + 1) == 0xBD && at(i + 2) >= 0x81 && at(i + 2) <= 0x9A) {
            out[i + 1] = static_cast<char>(0xBC);
            out[i + 2] = static_cast<char>(at(i + 2) + 0x20);
            i += 2;
        }
    }
    return out;
}

// Where each character starts, for well-formed UTF-8 (RFC 3629); false for anything else.
bool CharacterStarts(const std::string& text, std::vector<std::size_t>& starts) {
    starts.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        std::size_t length = 0;
        unsigned min = 0;
        if (b(i) < 0x80) length = 1;
        else if (b(i) >= 0xC2 && b(i) <= 0xDF) length = 2, min = 0x80;
        else if (b(i) >= 0xE0 && b(i) <= 0xEF) length = 3, min = 0x800;
        else if (b(i) >= 0xF0 && b(i) <= 0xF4) length = 4, min = 0x10000;
        else return false;
        if (i + length > text.size()) return false;
        unsigned code = length == 1 ? b(i) : b(i) & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((b(i + k) & 0xC0) != 0x80) return false;
            code = code << 6 | (b(i + k) & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        starts.push_back(i);
        i += length;
    }
    return true;
}

void CheckFirstChars(const std::string& text) {
    Require(FirstChars(text, 0).empty(), "FirstChars(text, 0) is empty");
    Require(FirstChars(text, text.size()) == text, "FirstChars takes all of a text no longer than asked");
    std::string previous;
    for (std::size_t count = 1; count <= 4; ++count) {
        const std::string cut = FirstChars(text, count);
        Require(text.compare(0, cut.size(), cut) == 0, "FirstChars gives a prefix");
        Require(cut.size() >= previous.size() && cut.compare(0, previous.size(), previous) == 0,
                "FirstChars grows with its count");
        previous = cut;
    }
    std::vector<std::size_t> starts;
    if (!CharacterStarts(text, starts)) return;
    for (std::size_t count = 0; count <= 4; ++count) {
        const std::size_t end = count < starts.size() ? starts[count] : text.size();
        Require(FirstChars(text, count) == text.substr(0, end), "FirstChars cuts well-formed text at characters");
    }
}

// The Windows splitter reads UTF-16 and ParamStrOf UTF-8; separators and quotes are ASCII in
// both, and no other unit of either can be one. So each byte stands for one unit here, both
// ways. The Windows line is a C string: it ends at the first NUL, as the UTF-8 one the
// framework gets from it does.
void CheckWindowsSplitter(const std::string& line) {
    const std::string cString = line.substr(0, line.find('\0'));
    std::wstring wide;
    for (const char ch : cString) wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    const std::vector<std::wstring> split = Win32::SplitArguments(wide.c_str());
    for (std::size_t index = 0; index <= split.size(); ++index) {
        std::string narrow;
        if (index < split.size())
            for (const wchar_t unit : split[index]) narrow += static_cast<char>(unit);
        Require(narrow == ParamStrOf(cString, static_cast<int>(index)),
                "the Windows entry point splits the command line as ParamStrOf does");
        if (index == 40 && split.size() > 44) index = split.size() - 3;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> expected = SplitReference(line);
    Require(ParamStrOf(line, -1).empty(), "a negative index gives empty text");
    // ParamStrOf scans from the start for every index: compare the first arguments and the end.
    const int last = static_cast<int>(expected.size());
    for (int index = 0; index <= last + 1; ++index) {
        if (index == 40 && last > 44) index = last - 3;
        const std::string got = ParamStrOf(line, index);
        Require(got == (index < last ? expected[static_cast<std::size_t>(index)] : std::string()),
                "ParamStrOf splits as the rule says");
    }

    CheckWindowsSplitter(line);

    const std::string upper = AnsiUpperCase(line);
    Require(upper == UpperReference(line), "AnsiUpperCase maps its three ranges and nothing else");
    Require(AnsiUpperCase(upper) == upper, "AnsiUpperCase is idempotent");
    CheckFirstChars(line);

    // The mode text: the first argument upper-cased, cut to two characters.
    const std::string argument = ParamStrOf(line, 1);
    const std::string mode = FirstChars(AnsiUpperCase(argument), 2);
    Require(mode == UpperReference(argument).substr(0, mode.size()), "the mode text starts the upper-cased argument");
    std::vector<std::size_t> starts;
    if (CharacterStarts(argument, starts))
        Require(mode.size() == (starts.size() > 2 ? starts[2] : argument.size()), "the mode text is two characters");
    return 0;
}
