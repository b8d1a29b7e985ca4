// Stored values as the settings tests spell them: a value of a type, and the bytes of a
// literal with its embedded NULs. Shared by the tests of the file format, the file store and
// the registry's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

inline Platform::StoredValue Value(std::uint32_t type, const std::string& data) {
    Platform::StoredValue value;
    value.Type = type;
    value.Data = data;
    return value;
}

// Every byte of a literal but the terminator the compiler adds, so embedded NULs count.
template <std::size_t N> std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}
