// The three note shapes of the sprite sheets, described as shade fields over one cell so
// that every picture (sheets, banner, icon) can draw them at any size.
#pragma once

namespace artwork {

enum class NoteKind { Quarter, Eighth, Pair };

constexpr int kNoteCellHeight = 60;
int NoteCellWidth(NoteKind kind);

// The shade at point (x, y) of a cell, in cell pixels (pixel centres at half-integers):
// negative outside the note, exactly 1 on the plain mid-tone, lower in shadow and higher
// towards the gloss (at most kMaxNoteShade).
float SampleNote(NoteKind kind, float x, float y);

constexpr float kMaxNoteShade = 1.9f;

}  // namespace artwork
