// A Park-Miller generator: 31-bit values on every compiler, where the C library's rand() is
// only 15 bits wide on some Windows runtimes.
#include "Random.h"

#include <random>

namespace {
std::minstd_rand generator;
std::function<std::int32_t()> replacement;
}  // namespace

void SeedRandom(std::uint32_t seed) { generator.seed(seed == 0 ? 1 : seed); }

std::int32_t RandomBelow(std::int32_t n) {
    if (n == 0) return 0;
    const std::int32_t value = replacement ? replacement() : static_cast<std::int32_t>(generator());
    return value % n;
}

void SetRandomSource(std::function<std::int32_t()> source) { replacement = std::move(source); }
