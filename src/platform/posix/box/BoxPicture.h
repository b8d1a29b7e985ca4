// The message box's picture without X: the whole box (face, our own title strip, stop mark,
// text, OK button) painted into a 0x00RRGGBB buffer exactly as the X11 backend paints its box
// window (x11/X11MessageBox.cpp), so a backend without X shows the same box. Shapes follow X's
// rules for which pixels a line or an arc covers; text is FreeTypeText's, which matches Xft.
#pragma once

#include "platform/posix/box/BoxLayout.h"

#include <cstdint>
#include <string>

namespace BoxPicture {

// The width of UTF-8 text in the box's font at 100 %: the TextMeasure for ArrangeBox.
int MeasureBoxText(const std::string& text);

// The height of one line of the box's text at 100 %: the lineHeight for ArrangeBox.
int BoxLineHeight();

// Whether the point (in the layout's pixels, from the box's top left) is on the OK button.
bool InOkButton(const MessageBoxLayout::BoxLayout& layout, int x, int y);

// Paints the box into `pixels`: (scale * layout.width) x (scale * layout.height) pixels, rows
// top-down, no padding. `pushed` shows the OK button pressed. At scale 2 every shape is the
// one at 100 % with each pixel doubled, and the text is drawn by the font at twice its size,
// at the same places, so it is sharp.
void PaintBox(std::uint32_t* pixels, const MessageBoxLayout::BoxLayout& layout, const std::string& caption,
              bool pushed, int scale);

}  // namespace BoxPicture
