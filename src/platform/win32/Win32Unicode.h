// Conversions between the framework's UTF-8 and the UTF-16 of the wide Win32 calls, shared by
// the files of this backend. Invalid input is replaced, never rejected.
#pragma once

#include <string>

namespace Win32 {

std::wstring Widen(const std::string& text);
std::string Narrow(const wchar_t* text, int length);  // length in UTF-16 units, -1: up to NUL
inline std::string Narrow(const std::wstring& text) {
    return Narrow(text.data(), static_cast<int>(text.size()));
}

}  // namespace Win32
