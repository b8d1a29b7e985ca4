// Colour helpers for the lettering and the icon: hue wheel, mixing and ramps of several
// key colours that a palette can hold as evenly spaced entries.
#pragma once

#include <vector>

#include "Image.h"

namespace artwork {

// Fully saturated colour of `hue` in turns (0 red, 1/3 green, 2/3 blue), scaled by value.
Rgb HueColour(float hue, float value = 1.0f);

// a*(1-t) + b*t per channel, rounded.
Rgb Mix(Rgb a, Rgb b, float t);

// A colour run through key colours at positions 0..1 (positions ascending, first 0, last 1).
struct KeyColour {
    float position;
    Rgb colour;
};
Rgb RampColour(const std::vector<KeyColour>& keys, float position);

// `count` evenly spaced samples of the ramp, from position 1/count up to 1: position 0 is
// black in every ramp the pictures use and shares palette index 0.
std::vector<Rgb> SampleRamp(const std::vector<KeyColour>& keys, int count);

// The sample index nearest to `position`, or -1 where it rounds to the ramp's start.
int RampLevel(float position, int count);

}  // namespace artwork
