// Renders a note shape once into shade values and paints it into all seven cells, each
// through its colour's ramp.
#include "NoteSheets.h"

#include <vector>

#include "Geometry.h"
#include "Shading.h"

namespace artwork {

const std::array<Rgb, kNoteColours> kNoteMidTones = {{
    {214, 0, 0},
    {214, 123, 0},
    {214, 214, 0},
    {33, 214, 0},
    {0, 214, 198},
    {24, 90, 189},
    {165, 0, 214},
}};

float NotePixelShade(NoteKind kind, int x, int y) {
    float sum = 0;
    ForEachSubsample(x, y, [&](float sx, float sy) {
        const float shade = SampleNote(kind, sx, sy);
        // Points outside the note sample as -1; adding them would cancel out covered points, so
        // they count as zero.
        if (shade > 0) sum += shade;
    });
    // The divisor is all 64 subsamples, covered or not: 32 points at shade 1 and 32 outside give
    // 0.5.
    return sum / (kSubsamples * kSubsamples);
}

IndexedImage MakeNoteSheet(NoteKind kind) {
    const int cellWidth = NoteCellWidth(kind);
    IndexedImage sheet(cellWidth * kNoteColours, kNoteCellHeight);

    PaletteBuilder palette(sheet);
    std::array<std::uint8_t, kNoteColours> rampStart{};
    // Seven ramps of 28 entries fill indices 1 to 196, so the 256-entry palette has room.
    for (int c = 0; c < kNoteColours; ++c) {
        const std::vector<Rgb> ramp = MakeShadeRamp(kNoteMidTones[std::size_t(c)]);
        for (std::size_t level = 0; level < ramp.size(); ++level) {
            const std::uint8_t index = palette.Add(ramp[level]);
            if (level == 0) rampStart[std::size_t(c)] = index;
        }
    }

    for (int y = 0; y < kNoteCellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const int level = ShadeLevel(NotePixelShade(kind, x, y));
            // Skipped pixels keep index 0, the black background.
            if (level < 0) continue;
            // Adding the level relies on each ramp's slots being consecutive: shade 0.5 is level
            // 7, and the third ramp starts at 57, giving index 64.
            for (int c = 0; c < kNoteColours; ++c)
                sheet.At(c * cellWidth + x, y) = std::uint8_t(rampStart[std::size_t(c)] + level);
        }
    return sheet;
}

}  // namespace artwork
