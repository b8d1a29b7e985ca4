// The exception class and the string helpers the program is written against: command-line
// splitting, upper-casing and the integer conversions. Strings are UTF-8 throughout.
#pragma once

#include <cstdint>
#include <string>

class Exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    virtual ~Exception() = default;
    std::string Message;
};

// Raised by StrToInt for text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Argument `index` of the command line (0 is the program). Arguments are separated by blanks
// and control characters; a double-quoted stretch keeps its blanks and loses its quotes.
// An index past the last argument gives empty text.
std::string ParamStr(int index);
// The same splitting over any command line, for the platform-independent tests.
std::string ParamStrOf(const std::string& commandLine, int index);

// Locale-aware upper-casing (ASCII, Latin-1 and the full-width Latin letters).
std::string AnsiUpperCase(const std::string& text);
// The first `count` characters (not bytes) of UTF-8 text.
std::string FirstChars(const std::string& text, std::size_t count);

// Optional leading spaces, an optional sign, decimal digits, nothing after them, within the
// signed 32-bit range. StrToInt raises EConvertError otherwise; StrToIntDef gives the default.
std::int32_t StrToInt(const std::string& text);
std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue);
bool TryStrToInt(const std::string& text, std::int32_t& value);
std::string IntToStr(std::int32_t value);

// Replaces the first "%s" of a message pattern.
std::string FormatMessage(const std::string& pattern, const std::string& argument);
