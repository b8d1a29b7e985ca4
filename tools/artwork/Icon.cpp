// The program icon: a diagonal band of spectrum colours from the upper left to the lower
// right, with a black eighth note on it; outside the band the desktop shows through.
// The 16-colour size has hard edges; the 32-bit sizes are smooth, with alpha.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Colour.h"
#include "Geometry.h"
#include "NoteShapes.h"
#include "Pictures.h"

namespace artwork {

namespace {

// The band's half width across the diagonal, as a fraction of the icon's side.
constexpr float kBandHalfWidth = 0.40f;
// The note fills this much of the icon's height; its box is centred on the icon.
constexpr float kNoteHeight = 0.84f;
// The eighth note's extent inside its sprite cell.
constexpr float kNoteCellLeft = 1, kNoteCellRight = 27, kNoteCellTop = 4, kNoteCellBottom = 57;

// What one point of the icon shows.
struct IconSample {
    enum Kind { Nothing, Band, Note } kind = Nothing;
    float value = 0;  // across the band 0..1 (red to violet), or the note's shade
};

IconSample SampleIcon(float x, float y) {
    // x and y run 0..1 over the icon.
    const float scale = (kNoteCellBottom - kNoteCellTop) / kNoteHeight;
    const float cellX = (kNoteCellLeft + kNoteCellRight) / 2 + (x - 0.5f) * scale;
    const float cellY = (kNoteCellTop + kNoteCellBottom) / 2 + (y - 0.5f) * scale;
    const float note = SampleNote(NoteKind::Eighth, cellX, cellY);
    if (note > 0) return {IconSample::Note, note};
    // Across the band: -1 at its lower-left edge, 1 at its upper-right one.
    const float across = (x - y) / std::sqrt(2.0f) / kBandHalfWidth;
    if (std::fabs(across) > 1) return {};
    return {IconSample::Band, (1 - across) / 2};
}

Rgb BandColour(float value) { return HueColour(0.8f * value); }

// Black, lifted to grey only where the note's gloss is.
Rgb NoteColour(float shade) {
    const auto grey = std::uint8_t(std::lround(200 * Clamp01((shade - 1) / (kMaxNoteShade - 1))));
    return {grey, grey, grey};
}

RgbaImage RenderSmooth(int size) {
    RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            constexpr float kSamples = kSubsamples * kSubsamples;
            float r = 0, g = 0, b = 0, covered = 0;
            ForEachSubsample(x, y, [&](float sx, float sy) {
                    const IconSample s = SampleIcon(sx / size, sy / size);
                    if (s.kind == IconSample::Nothing) return;
                    const Rgb c = s.kind == IconSample::Band ? BandColour(s.value)
                                                             : NoteColour(s.value);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    covered += 1;
                });
            if (covered == 0) continue;
            // Straight alpha: the colour is the mean over the covered subsamples only.
            image.At(x, y) = {std::uint8_t(std::lround(r / covered)),
                              std::uint8_t(std::lround(g / covered)),
                              std::uint8_t(std::lround(b / covered)),
                              std::uint8_t(std::lround(255 * covered / kSamples))};
        }
    return image;
}

// The 16-colour size: black, twelve steps of the spectrum for the band, a grey for the
// note's gloss. Edges are hard, so each pixel takes what covers most of it, except that the
// note wins from a third up: at this size a fair vote would thin its stem away.
IconPicture RenderSixteenColours(int size) {
    constexpr int kBandSteps = 12;
    constexpr std::uint8_t kGlossIndex = 1 + kBandSteps;
    constexpr int kSamples = kSubsamples * kSubsamples;
    IndexedImage image(size, size);
    for (int i = 0; i < kBandSteps; ++i)
        image.palette[std::size_t(1 + i)] = BandColour((i + 0.5f) / kBandSteps);
    image.palette[kGlossIndex] = {150, 150, 150};
    std::vector<bool> transparent(std::size_t(size) * size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int note = 0, gloss = 0, band = 0;
            float across = 0;
            ForEachSubsample(x, y, [&](float sx, float sy) {
                    const IconSample s = SampleIcon(sx / size, sy / size);
                    if (s.kind == IconSample::Note) {
                        ++note;
                        if (s.value > 1.3f) ++gloss;
                    } else if (s.kind == IconSample::Band) {
                        ++band;
                        across += s.value;
                    }
                });
            if (3 * note >= kSamples) {
                image.At(x, y) = 2 * gloss > note ? kGlossIndex : 0;
            } else if (2 * (band + note) >= kSamples && band > 0) {
                const int step = std::min(kBandSteps - 1, int(across / band * kBandSteps));
                image.At(x, y) = std::uint8_t(1 + step);
            } else {
                transparent[std::size_t(y) * size + x] = true;
            }
        }
    return MakeIcon4(image, transparent);
}

}  // namespace

RgbaImage MakeIconImage(int size) { return RenderSmooth(size); }

Bytes MakeIconFile() {
    return EncodeIco({RenderSixteenColours(32), MakeIcon32(RenderSmooth(48)),
                      MakeIcon32(RenderSmooth(256))});
}

}  // namespace artwork
