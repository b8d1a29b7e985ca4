// The fuzz targets' one assertion. A broken rule prints what broke and aborts; libFuzzer
// reports the abort as a crash and keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "\nbroken rule: %s\n", rule);
    std::abort();
}
