// The maker's badge, in the 88x31 button format: "BRIGHTLOOM" in black on a glossy strip
// of spectrum colours, and below it "SOFTWARE" in letters of many colours on black. Both
// lines use the pixel font at one pixel per dot, made bold and twice as tall, because
// crisp pixels read better than smooth strokes at this size.
#include <array>
#include <string>

#include "Colour.h"
#include "Font.h"
#include "Pictures.h"

namespace artwork {

namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 31;
constexpr int kStripRows = 16;
const std::string kMaker = "BRIGHTLOOM";
const std::string kTrade = "SOFTWARE";
constexpr int kLetterGap = 1;
constexpr int kTradeLetterGap = 2;

// Hue steps across the strip (two columns share one) and its shading from top to bottom.
constexpr int kStripHues = kWidth / 2;
constexpr std::array<float, 3> kStripLight = {0.55f, 0.3f, 0.0f};

// Bold letters: every dot also covers the pixel to its right, so a glyph grows one column.
// That closes up the middle of M and W, which get a wider bold form of their own.
struct BoldGlyph {
    int width = 0;
    std::array<std::string, kGlyphRows> rows;
};

BoldGlyph MakeBold(char ch) {
    BoldGlyph bold;
    if (ch == 'M') {
        bold.rows = {"##...##", "###.###", "##.#.##", "##.#.##", "##...##", "##...##", "##...##"};
    } else if (ch == 'W') {
        bold.rows = {"##...##", "##...##", "##...##", "##.#.##", "##.#.##", "###.###", "##...##"};
    } else {
        const Glyph& glyph = FindGlyph(ch);
        for (int row = 0; row < kGlyphRows; ++row) {
            const auto dot = [&](int col) {
                return col >= 0 && col < glyph.width && glyph.rows[row][col] == '#';
            };
            for (int x = 0; x <= glyph.width; ++x)
                bold.rows[std::size_t(row)] += dot(x) || dot(x - 1) ? '#' : '.';
        }
    }
    bold.width = int(bold.rows[0].size());
    return bold;
}

int LineWidth(const std::string& text, int gap) {
    int width = 0;
    for (char ch : text) width += MakeBold(ch).width + gap;
    return width - gap;
}

// Calls paint(x, y, letterIndex, rowInLetter) for every pixel of the text's letters, the
// letters doubled in height and the line centred across the badge.
template <typename Paint>
void DrawLine(const std::string& text, int gap, int top, Paint paint) {
    int left = (kWidth - LineWidth(text, gap)) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const BoldGlyph glyph = MakeBold(text[i]);
        for (int y = 0; y < 2 * kGlyphRows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (glyph.rows[std::size_t(y / 2)][std::size_t(x)] == '#')
                    paint(left + x, top + y, int(i), y);
        left += glyph.width + gap;
    }
}

// The strip's shade band for a row: a light gloss over the top, plain below, the last
// row darker to set the strip off from the black underneath.
int StripBand(int row) {
    if (row < 5) return 0;
    if (row < kStripRows - 1) return 1;
    return 2;
}

}  // namespace

IndexedImage MakeBadge() {
    IndexedImage badge(kWidth, kHeight);
    PaletteBuilder palette(badge);
    const Rgb white{255, 255, 255};

    std::array<std::array<std::uint8_t, kStripHues>, 3> strip{};
    for (std::size_t band = 0; band < kStripLight.size(); ++band)
        for (int h = 0; h < kStripHues; ++h) {
            // Red to violet, stopping short of the wheel's return to red.
            const Rgb hue = HueColour(0.8f * float(h) / (kStripHues - 1));
            const Rgb lit =
                band < 2 ? Mix(hue, white, kStripLight[band]) : Mix(hue, {0, 0, 0}, 0.3f);
            strip[band][std::size_t(h)] = palette.Add(lit);
        }
    for (int y = 0; y < kStripRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            badge.At(x, y) = strip[std::size_t(StripBand(y))][std::size_t(x / 2)];

    // Black index 0 for the maker's name: dark letters read on every part of the strip.
    DrawLine(kMaker, kLetterGap, 1, [&](int x, int y, int, int) { badge.At(x, y) = 0; });

    // Each letter of the lower line its own colour, lighter at the top like the strip.
    constexpr std::array<float, 8> kHues = {0.0f, 0.08f, 0.16f, 0.33f, 0.5f, 0.6f, 0.75f, 0.88f};
    std::array<std::array<std::uint8_t, 3>, kHues.size()> letterShades{};
    for (std::size_t i = 0; i < kHues.size(); ++i)
        for (std::size_t band = 0; band < 3; ++band)
            letterShades[i][band] =
                palette.Add(Mix(HueColour(kHues[i]), white, 0.5f - 0.2f * band));
    DrawLine(kTrade, kTradeLetterGap, kStripRows + 1, [&](int x, int y, int letter, int row) {
        const std::size_t band = row < 4 ? 0 : row < 10 ? 1 : 2;
        badge.At(x, y) = letterShades[std::size_t(letter) % kHues.size()][band];
    });
    return badge;
}

}  // namespace artwork
