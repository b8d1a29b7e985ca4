// Colour ramps: a palette run of one hue from near black through a given mid-tone up to
// near white, and the mapping from a shade value onto it.
#pragma once

#include <vector>

#include "Image.h"

namespace artwork {

// Shade 0 is black, 1 the mid-tone itself, kMaxNoteShade a whitish gloss.
constexpr int kShadeLevels = 28;

// kShadeLevels colours, darkest first; entry kMidToneLevel is `mid` unchanged.
std::vector<Rgb> MakeShadeRamp(Rgb mid);
constexpr int kMidToneLevel = 15;

// The ramp entry nearest to `shade`, or -1 when it is close enough to black.
int ShadeLevel(float shade);

}  // namespace artwork
