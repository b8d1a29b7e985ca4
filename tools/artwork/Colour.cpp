// Colour arithmetic in plain 8-bit sRGB values; at these sizes nothing gains from a
// linear-light mix, and the results must be reproducible to the byte.
#include "Colour.h"

#include <cmath>

#include "Geometry.h"

namespace artwork {

namespace {

std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(255 * Clamp01(v))); }

}  // namespace

Rgb HueColour(float hue, float value) {
    const float h = (hue - std::floor(hue)) * 6;
    const auto channel = [&](float offset) {
        // Distance from this channel's peak on the six-sector wheel gives its level.
        float d = std::fabs(std::fmod(h - offset + 9, 6.0f) - 3);
        return Clamp01(d - 1) * value;
    };
    return {ToByte(channel(3)), ToByte(channel(5)), ToByte(channel(1))};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return std::uint8_t(std::lround(x + (y - x) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

Rgb RampColour(const std::vector<KeyColour>& keys, float position) {
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (position <= keys[i].position) {
            const float span = keys[i].position - keys[i - 1].position;
            const float t = span > 0 ? (position - keys[i - 1].position) / span : 1;
            return Mix(keys[i - 1].colour, keys[i].colour, Clamp01(t));
        }
    return keys.back().colour;
}

std::vector<Rgb> SampleRamp(const std::vector<KeyColour>& keys, int count) {
    std::vector<Rgb> colours;
    for (int i = 1; i <= count; ++i) colours.push_back(RampColour(keys, float(i) / count));
    return colours;
}

int RampLevel(float position, int count) {
    const int level = int(std::lround(Clamp01(position) * count));
    return level - 1;
}

}  // namespace artwork
