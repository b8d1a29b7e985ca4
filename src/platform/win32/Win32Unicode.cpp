// UTF-8 <-> UTF-16 for the wide Win32 calls. Embedded NULs are converted like any other
// character, so registry data keeps its terminator.
#include "Win32Unicode.h"

#include <windows.h>

namespace Win32 {

std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), units);
    return result;
}

std::string Narrow(const wchar_t* text, int length) {
    if (length < 0) length = lstrlenW(text);
    if (length == 0) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
    return result;
}

}  // namespace Win32
