// The integer conversions against a reference written from their rule: optional leading
// spaces, an optional sign, decimal digits and nothing after them, within the signed 32-bit
// range. The reference compares digit strings, so it cannot overflow where the real one might.
// IntToStr must give the canonical text (no blanks, no leading zeros, "-" before a negative)
// and read back to its number.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "framework/SysUtils.h"

namespace {

bool ParseReference(const std::string& text, std::int64_t& value, std::string& canonical) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    std::size_t i = start;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    std::string digits = text.substr(i);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    digits.erase(0, firstSignificant == std::string::npos ? digits.size() - 1 : firstSignificant);
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return false;
    value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    if (negative) value = -value;
    canonical = (negative && value != 0 ? "-" : "") + digits;
    return true;
}

void CheckIntToStr(std::int32_t value) {
    const std::string text = IntToStr(value);
    std::int64_t back = 0;
    std::string canonical;
    Require(ParseReference(text, back, canonical) && back == value, "IntToStr's text reads back to its number");
    Require(text == canonical, "IntToStr's text is canonical");
    Require(StrToInt(text) == value, "StrToInt reads IntToStr's text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int64_t expected = 0;
    std::string canonical;
    const bool valid = ParseReference(text, expected, canonical);

    std::int32_t value = 0;
    Require(TryStrToInt(text, value) == valid, "TryStrToInt accepts exactly the texts the rule does");
    if (valid) Require(value == expected, "TryStrToInt gives the text's number");

    bool raised = false;
    try {
        Require(StrToInt(text) == expected, "StrToInt gives the text's number");
    } catch (const EConvertError&) {
        raised = true;
    }
    Require(raised == !valid, "StrToInt raises EConvertError exactly for the texts the rule refuses");
    // Two defaults, so a default that happens to equal the number cannot hide a fault.
    Require(StrToIntDef(text, 7) == (valid ? expected : 7), "StrToIntDef gives the number or the default");
    Require(StrToIntDef(text, -7) == (valid ? expected : -7), "StrToIntDef gives the number or the default");
    if (valid) {
        Require(IntToStr(value) == canonical, "IntToStr writes the canonical text of a number read");
        CheckIntToStr(value);
    }

    // The first four bytes as a number of their own, for IntToStr over the whole range.
    if (size >= 4) {
        std::int32_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        CheckIntToStr(raw);
    }
    return 0;
}
