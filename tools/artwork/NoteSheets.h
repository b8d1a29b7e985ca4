// The three sprite sheets: seven cells of one note shape, one cell per colour.
#pragma once

#include <array>

#include "Image.h"
#include "NoteShapes.h"

namespace artwork {

constexpr int kNoteColours = 7;

// The plain mid-tone of each note colour: red, orange, yellow, green, cyan, blue, violet.
extern const std::array<Rgb, kNoteColours> kNoteMidTones;

// Every sheet gets the same palette: black, then one shade ramp per colour.
IndexedImage MakeNoteSheet(NoteKind kind);

// The average shade over one pixel of a cell; partly covered pixels come out darker.
float NotePixelShade(NoteKind kind, int x, int y);

}  // namespace artwork
