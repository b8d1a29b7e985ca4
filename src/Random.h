// The notes' random source: a uniform generator of non-negative 31-bit integers, seeded once
// per run from the clock. Tests replace it with a sequence of their own.
#pragma once

#include <cstdint>
#include <functional>

void SeedRandom(std::uint32_t seed);
// 0 for n = 0 without drawing; otherwise the next value modulo n.
std::int32_t RandomBelow(std::int32_t n);
// Replaces the generator (an empty function restores the built-in one).
void SetRandomSource(std::function<std::int32_t()> source);
