// Shade ramps. Below the mid-tone the ramp scales the colour towards black (which is also
// what a partly covered edge pixel looks like on the black screen); above it, it mixes
// in white for the gloss.
#include "Shading.h"

#include <cmath>

#include "NoteShapes.h"

namespace artwork {

namespace {

constexpr int kDarkSteps = kMidToneLevel + 1;  // levels 1/16 .. 16/16 of the mid-tone
constexpr int kLightSteps = kShadeLevels - kDarkSteps;
constexpr float kLightStep = (kMaxNoteShade - 1) / kLightSteps;

float LevelShade(int level) {
    return level < kDarkSteps ? float(level + 1) / kDarkSteps
                              : 1 + kLightStep * float(level - kMidToneLevel);
}

std::uint8_t Channel(std::uint8_t mid, float shade) {
    const float v = shade <= 1 ? mid * shade : mid + (255 - mid) * (shade - 1);
    return std::uint8_t(std::lround(std::fmin(255.0f, v)));
}

}  // namespace

std::vector<Rgb> MakeShadeRamp(Rgb mid) {
    std::vector<Rgb> ramp;
    for (int level = 0; level < kShadeLevels; ++level) {
        const float shade = LevelShade(level);
        ramp.push_back({Channel(mid.r, shade), Channel(mid.g, shade), Channel(mid.b, shade)});
    }
    return ramp;
}

int ShadeLevel(float shade) {
    if (shade < 0.5f / kDarkSteps) return -1;
    int best = 0;
    for (int level = 1; level < kShadeLevels; ++level)
        if (std::fabs(LevelShade(level) - shade) < std::fabs(LevelShade(best) - shade))
            best = level;
    return best;
}

}  // namespace artwork
