// The title banner: "Prism Chorus" in outlined pastel letters, each letter its own colour,
// followed by a small glossy eighth note. The letters are the pixel font's dots joined
// into round strokes, so they scale smoothly.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Colour.h"
#include "Font.h"
#include "Geometry.h"
#include "NoteShapes.h"
#include "Pictures.h"
#include "Shading.h"

namespace artwork {

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 50;
const std::string kTitle = "Prism Chorus";

// Letter layout in pixels: distance between dot centres across and down, the stroke's
// half width and the outline around it.
constexpr float kColumnPitch = 3.6f;
constexpr float kRowPitch = 5.4f;
constexpr float kStrokeRadius = 1.35f;
constexpr float kOutline = 1.3f;
constexpr float kTextLeft = 11.6f;
constexpr float kTextTop = 8.8f;

// Ramp positions: black, the outline's deep colour, then the fill from its shaded bottom
// to its light top.
constexpr float kOutlineLevel = 0.3f;
constexpr float kFillBottom = 0.55f;
constexpr float kFillTop = 1.0f;
constexpr int kLetterLevels = 24;

// The small note after the title: eighth-note cell units to banner pixels.
constexpr float kNoteScale = 0.62f;
constexpr float kNoteLeft = 225.0f;
constexpr float kNoteTop = 6.0f;
const Rgb kNoteColour{200, 150, 235};

struct Letter {
    std::vector<Stroke> strokes;  // in pixels
    float top = 0, bottom = 0;    // of the dots, for the fill's gradient
    int colour = 0;
};

std::vector<Letter> LayOutTitle() {
    std::vector<Letter> letters;
    float column = 0;
    int colour = 0;
    for (char ch : kTitle) {
        const Glyph& glyph = FindGlyph(ch);
        if (ch != ' ') {
            Letter letter;
            letter.colour = colour++;
            letter.top = kTextTop;
            letter.bottom = kTextTop + (kGlyphRows - 1) * kRowPitch;
            for (const Stroke& s : GlyphStrokes(glyph)) {
                const auto place = [&](Vec2 v) {
                    return Vec2{kTextLeft + (column + v.x) * kColumnPitch,
                                kTextTop + v.y * kRowPitch};
                };
                letter.strokes.push_back({place(s.from), place(s.to)});
            }
            letters.push_back(letter);
        }
        column += glyph.width + 1;
    }
    return letters;
}

float DistanceToLetter(const Letter& letter, Vec2 p) {
    float best = 1e9f;
    for (const Stroke& s : letter.strokes)
        best = std::min(best, DistanceToSegment(p, s.from, s.to));
    return best;
}

// The ramp position of a point on a letter: outline, or fill lit from the top.
float LetterPosition(const Letter& letter, Vec2 p, float distance) {
    if (distance > kStrokeRadius + kOutline) return 0;
    if (distance > kStrokeRadius) return kOutlineLevel;
    const float height = Clamp01((p.y - letter.top) / (letter.bottom - letter.top));
    return kFillTop - (kFillTop - kFillBottom) * SmoothStep(0.1f, 1.0f, height);
}

std::vector<KeyColour> LetterRamp(int colour) {
    // Red, orange, yellow, green, cyan, blue and violet, softened towards white for the fill.
    constexpr std::array<float, 7> kHues = {0.0f, 0.08f, 0.16f, 0.33f, 0.5f, 0.62f, 0.77f};
    const float hue = kHues[std::size_t(colour % 7)];
    const Rgb pure = HueColour(hue);
    const Rgb white{255, 255, 255};
    return {{0, {0, 0, 0}},
            {kOutlineLevel, HueColour(hue, 0.7f)},
            {kFillBottom, Mix(pure, white, 0.45f)},
            {kFillTop, Mix(pure, white, 0.8f)}};
}

// Adds a ramp's colours to the palette and returns the first one's index.
int AddRamp(PaletteBuilder& palette, const std::vector<Rgb>& ramp) {
    int first = 0;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const int index = palette.Add(ramp[i]);
        if (i == 0) first = index;
    }
    return first;
}

// The palette index of the small note at pixel (x, y), or -1 where the note is absent.
int NotePixel(int x, int y, int noteRamp) {
    float shade = 0;
    ForEachSubsample(x, y, [&](float sx, float sy) {
        const float s = SampleNote(NoteKind::Eighth, (sx - kNoteLeft) / kNoteScale,
                                   (sy - kNoteTop) / kNoteScale);
        if (s > 0) shade += s;
    });
    if (shade == 0) return -1;
    const int level = ShadeLevel(shade / (kSubsamples * kSubsamples));
    return level < 0 ? 0 : noteRamp + level;
}

// The palette index of the lettering at pixel (x, y). Each subsample belongs to the
// nearest letter; the pixel takes the colour of the letter that owns most of it.
int LetterPixel(int x, int y, const std::vector<Letter>& letters,
                const std::array<int, 7>& letterRamps) {
    std::vector<float> position(letters.size(), 0);
    std::vector<int> hits(letters.size(), 0);
    ForEachSubsample(x, y, [&](float sx, float sy) {
        const Vec2 p{sx, sy};
        std::size_t nearest = 0;
        float nearestDistance = 1e9f;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const float d = DistanceToLetter(letters[i], p);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
        }
        const float pos = LetterPosition(letters[nearest], p, nearestDistance);
        if (pos > 0) {
            position[nearest] += pos;
            ++hits[nearest];
        }
    });
    const auto owner = std::size_t(std::max_element(hits.begin(), hits.end()) - hits.begin());
    if (hits[owner] == 0) return 0;
    const int level = RampLevel(position[owner] / (kSubsamples * kSubsamples), kLetterLevels);
    return level < 0 ? 0 : letterRamps[std::size_t(letters[owner].colour % 7)] + level;
}

}  // namespace

IndexedImage MakeBanner() {
    IndexedImage banner(kWidth, kHeight);
    PaletteBuilder palette(banner);
    std::array<int, 7> letterRamps{};
    for (int c = 0; c < 7; ++c)
        letterRamps[std::size_t(c)] = AddRamp(palette, SampleRamp(LetterRamp(c), kLetterLevels));
    const int noteRamp = AddRamp(palette, MakeShadeRamp(kNoteColour));

    const std::vector<Letter> letters = LayOutTitle();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int note = NotePixel(x, y, noteRamp);
            const int index = note >= 0 ? note : LetterPixel(x, y, letters, letterRamps);
            banner.At(x, y) = std::uint8_t(index);
        }
    return banner;
}

}  // namespace artwork
