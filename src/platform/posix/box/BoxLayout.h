// Where the parts of the message box go: its text broken into lines so that the box never
// grows past the screen, the stop mark, the OK button and our own title bar where no window
// manager draws one. Plain C++ without X, so the unit tests check it with any measure of text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace MessageBoxLayout {

constexpr int BoxMargin = 12;
constexpr int BoxIconSize = 32;
constexpr int BoxButtonWidth = 75;
constexpr int BoxButtonHeight = 23;
constexpr int BoxTitleHeight = 20;
// Room left free around a box as large as the screen allows, for a window manager's frame.
constexpr int BoxScreenRim = 24;

// The width in pixels of one UTF-8 character: the widths of a line's characters add up to the
// line's (the box's font is not kerned).
using TextMeasure = std::function<int(const std::string& character)>;

// The lines of UTF-8 text, each at most maxWidth wide: broken at line feeds, at blanks where
// a line would grow too wide (the blanks there are dropped), and inside a word too wide for a
// line of its own, between two characters. At most maxLines lines are kept; where text is
// left out, the last line ends in an ellipsis, still within maxWidth. Only what is kept is
// measured, so a huge text costs no more than a screenful.
std::vector<std::string> WrapText(const std::string& text, const TextMeasure& measure, int maxWidth, int maxLines);

struct BoxLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    int width = 0, height = 0;
    int top = 0;  // below our own title bar, if any
    bool icon = false;
    int iconX = 0, iconY = 0;
    int textX = 0, textY = 0;
    int buttonX = 0, buttonY = 0;
    bool ownTitle = false;
};

// The box for `text` on a screen of this size, its text wrapped and cut to keep the box
// within the screen, less the rim (a screen too small for a box of one line gets that box).
BoxLayout ArrangeBox(const std::string& text, const TextMeasure& measure, int lineHeight, bool icon, bool ownTitle,
                     int screenWidth, int screenHeight);

}  // namespace MessageBoxLayout
