// The message box's picture without X (platform/posix/box/BoxPicture.cpp), with the installed
// fonts: the OK button raised and pressed, the stop mark where the layout puts it, the title
// strip only where we draw our own, the text inside its area, and at 200 % the same shapes
// with every pixel doubled while the text is drawn anew. That the pixels are the X11 box's is
// the end-to-end comparison's (tests/e2e/box/).
#include "platform/posix/box/BoxPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using MessageBoxLayout::BoxLayout;

namespace {

constexpr std::uint32_t Face = 0xF0F0F0, Black = 0x000000, Shadow = 0xA0A0A0, Light = 0xFFFFFF;
constexpr std::uint32_t TitleBar = 0x0A246A, Stop = 0xD01818;
constexpr std::uint32_t Mixed = 0xFF000000;  // a design pixel whose device pixels differ
constexpr int ButtonW = MessageBoxLayout::BoxButtonWidth, ButtonH = MessageBoxLayout::BoxButtonHeight;

BoxLayout Arrange(const std::string& text, bool icon, bool ownTitle) {
    return MessageBoxLayout::ArrangeBox(text, BoxPicture::MeasureBoxText, BoxPicture::BoxLineHeight(), icon,
                                        ownTitle, 1024, 768);
}

struct Rect {
    int x, y, width, height;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// A painted box; At reads it in the layout's pixels.
struct Picture {
    int width, height, scale;
    std::vector<std::uint32_t> pixels;

    Picture(const BoxLayout& layout, const std::string& caption, bool pushed, int scale)
        : width(layout.width * scale), height(layout.height * scale), scale(scale),
          pixels(static_cast<std::size_t>(width) * height, 0x123456) {
        BoxPicture::PaintBox(pixels.data(), layout, caption, pushed, scale);
    }
    std::uint32_t Device(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The colour of the scale x scale device pixels of one pixel of the layout, Mixed if they differ.
    std::uint32_t At(int x, int y) const {
        const std::uint32_t first = Device(x * scale, y * scale);
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                if (Device(x * scale + dx, y * scale + dy) != first) return Mixed;
        return first;
    }
    // The layout's pixels whose device pixels are not all the face colour, outside `skip`.
    std::vector<std::pair<int, int>> Ink(const std::vector<Rect>& skip) const {
        std::vector<std::pair<int, int>> ink;
        for (int y = 0; y < height / scale; ++y)
            for (int x = 0; x < width / scale; ++x) {
                if (std::any_of(skip.begin(), skip.end(), [&](const Rect& r) { return r.Holds(x, y); })) continue;
                if (At(x, y) != Face) ink.emplace_back(x, y);
            }
        return ink;
    }
};

Rect Button(const BoxLayout& layout) { return {layout.buttonX, layout.buttonY, ButtonW, ButtonH}; }

const int Scales[] = {1, 2};

// The button's edges as X draws them: a black frame, light lines top and left and shadow
// lines bottom and right (swapped when pressed), each one-pixel line without its last point,
// and the dotted focus mark four pixels in.
TEST(BoxPicture, ButtonRaisedAndPressed) {
    const BoxLayout layout = Arrange("Password not supported", false, true);
    const int x = layout.buttonX, y = layout.buttonY;
    struct Point { int dx, dy; bool fromTopLeft, fromBottomRight; std::uint32_t fixed; const char* what; };
    const Point points[] = {
        {0, 0, false, false, Black, "the frame's top left"},
        {ButtonW - 1, ButtonH - 1, false, false, Black, "the frame's bottom right"},
        {1, 1, true, false, 0, "the top line's start"},
        {ButtonW - 4, 1, true, false, 0, "the top line's last pixel"},
        {ButtonW - 3, 1, false, false, Face, "the top line's end point, left out"},
        {1, ButtonH - 4, true, false, 0, "the left line's last pixel"},
        {1, ButtonH - 3, false, false, Face, "the left line's end point, left out"},
        {1, ButtonH - 2, false, true, 0, "the bottom line's start"},
        {ButtonW - 3, ButtonH - 2, false, true, 0, "the bottom line's last pixel"},
        {ButtonW - 2, 1, false, true, 0, "the right line's start"},
        {ButtonW - 2, ButtonH - 3, false, true, 0, "the right line's last pixel"},
        {ButtonW - 2, ButtonH - 2, false, false, Face, "the corner both lines leave out"},
        {4, 4, false, false, Black, "the focus mark's first dot"},
        {5, 4, false, false, Face, "the gap after it"},
        {ButtonW - 5, 4, false, false, Black, "the focus mark's top right"},
        {4, ButtonH - 6, false, false, Black, "a dot going up the left side"},
        {4, ButtonH - 7, false, false, Face, "a gap going up the left side"},
    };
    for (bool pushed : {false, true}) {
        for (int scale : Scales) {
            const Picture picture(layout, "Prism Chorus", pushed, scale);
            for (const Point& p : points) {
                SCOPED_TRACE(std::string(p.what) + (pushed ? ", pressed" : ", raised") + " at scale " +
                             std::to_string(scale));
                const std::uint32_t expected = p.fromTopLeft       ? (pushed ? Shadow : Light)
                                               : p.fromBottomRight ? (pushed ? Light : Shadow)
                                                                   : p.fixed;
                EXPECT_EQ(picture.At(x + p.dx, y + p.dy), expected);
            }
        }
    }
}

// Pressed, the button's word moves one pixel right and down (scale pixels at 200 %).
TEST(BoxPicture, OkMovesWhenPressed) {
    const BoxLayout layout = Arrange("Password not supported", false, false);
    for (int scale : Scales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        auto inkBox = [&](bool pushed) {
            const Picture picture(layout, "", pushed, scale);
            // Inside the focus mark, in device pixels.
            int left = picture.width, top = picture.height, right = -1, bottom = -1;
            for (int y = (layout.buttonY + 5) * scale; y < (layout.buttonY + ButtonH - 5) * scale; ++y)
                for (int x = (layout.buttonX + 5) * scale; x < (layout.buttonX + ButtonW - 5) * scale; ++x)
                    if (picture.Device(x, y) != Face) {
                        left = std::min(left, x), top = std::min(top, y);
                        right = std::max(right, x), bottom = std::max(bottom, y);
                    }
            return std::vector<int>{left, top, right, bottom};
        };
        const std::vector<int> raised = inkBox(false), pressed = inkBox(true);
        ASSERT_GE(raised[2], raised[0]) << "no OK drawn";
        EXPECT_EQ(pressed, (std::vector<int>{raised[0] + scale, raised[1] + scale, raised[2] + scale, raised[3] + scale}));
    }
}

// The red disc fills exactly the 32-pixel square the layout gives it, with the white cross
// inside; without a stop mark nothing red is drawn.
TEST(BoxPicture, StopMarkWhereTheLayoutPutsIt) {
    const BoxLayout arranged = Arrange("'abc' is not a valid integer value", true, false);
    struct Place { int x, y; };
    const Place places[] = {{arranged.iconX, arranged.iconY}, {2, 1}, {20, arranged.iconY + 3}};
    for (const Place& place : places) {
        for (int scale : Scales) {
            SCOPED_TRACE("at " + std::to_string(place.x) + "," + std::to_string(place.y) + ", scale " +
                         std::to_string(scale));
            BoxLayout layout = arranged;
            layout.iconX = place.x;
            layout.iconY = place.y;
            const Picture picture(layout, "", false, scale);
            int left = layout.width, top = layout.height, right = -1, bottom = -1;
            for (int y = 0; y < layout.height; ++y)
                for (int x = 0; x < layout.width; ++x)
                    if (picture.At(x, y) == Stop) {
                        left = std::min(left, x), top = std::min(top, y);
                        right = std::max(right, x), bottom = std::max(bottom, y);
                    }
            EXPECT_EQ(left, place.x);
            EXPECT_EQ(top, place.y);
            EXPECT_EQ(right, place.x + 31);
            EXPECT_EQ(bottom, place.y + 31);
            EXPECT_EQ(picture.At(place.x + 16, place.y), Stop) << "the disc's top middle";
            EXPECT_EQ(picture.At(place.x, place.y), Face) << "the square's corner, outside the disc";
            for (const Place& cross : {Place{10, 10}, Place{21, 21}, Place{21, 10}, Place{10, 21}, Place{15, 15}})
                EXPECT_EQ(picture.At(place.x + cross.x, place.y + cross.y), Light)
                    << "the cross at " << cross.x << "," << cross.y;
            EXPECT_EQ(picture.At(place.x + 16, place.y + 10), Stop) << "between the cross's arms";
        }
    }
    for (int scale : Scales) {
        const Picture plain(Arrange("Password not supported", false, false), "", false, scale);
        EXPECT_EQ(std::count(plain.pixels.begin(), plain.pixels.end(), Stop), 0) << "scale " << scale;
    }
}

// Our own title strip, caption and grey frame only where no window manager draws a frame.
TEST(BoxPicture, TitleStripOnlyWhenOurOwn) {
    for (bool ownTitle : {false, true}) {
        const BoxLayout layout = Arrange("Password not supported", false, ownTitle);
        const int w = layout.width, h = layout.height, strip = MessageBoxLayout::BoxTitleHeight;
        for (int scale : Scales) {
            SCOPED_TRACE(std::string(ownTitle ? "own title" : "no title") + ", scale " + std::to_string(scale));
            const Picture picture(layout, "Prism Chorus", false, scale);
            if (ownTitle) {
                EXPECT_EQ(picture.At(w - 3, 1), TitleBar);
                EXPECT_EQ(picture.At(w - 3, strip - 1), TitleBar);
                EXPECT_EQ(picture.At(w - 3, strip), Face);
                for (int x : {0, w / 2, w - 1}) EXPECT_EQ(picture.At(x, h - 1), Shadow) << "the frame's bottom at " << x;
                for (int y : {strip, h / 2}) {
                    EXPECT_EQ(picture.At(0, y), Shadow) << "the frame's left at " << y;
                    EXPECT_EQ(picture.At(w - 1, y), Shadow) << "the frame's right at " << y;
                }
                // The caption: light ink in the strip, from x = 6.
                int light = 0;
                for (int y = 1; y < strip; ++y)
                    for (int x = 1; x < w - 1; ++x)
                        if (picture.At(x, y) == Light) {
                            ++light;
                            EXPECT_GE(x, 6);
                        }
                EXPECT_GT(light, 0) << "no caption";
            } else {
                EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), TitleBar), 0);
                EXPECT_EQ(picture.At(0, h / 2), Face);
                EXPECT_EQ(picture.At(w - 1, h - 1), Face);
                EXPECT_EQ(layout.top, 0);
            }
        }
    }
}

// Every line leaves ink in its own band of the text area, and no text ink lands outside it.
TEST(BoxPicture, TextLinesInsideTheTextArea) {
    const std::string text = "First line\nThe second line, longer\nthird";
    for (bool icon : {false, true}) {
        for (bool ownTitle : {false, true}) {
            const BoxLayout layout = Arrange(text, icon, ownTitle);
            ASSERT_EQ(layout.lines.size(), 3u);
            int widest = 0;
            for (const std::string& line : layout.lines) widest = std::max(widest, BoxPicture::MeasureBoxText(line));
            const Rect area{layout.textX - 1, layout.textY, widest + 2,
                            layout.lineHeight * static_cast<int>(layout.lines.size())};
            std::vector<Rect> skip{Button(layout), {0, 0, layout.width, layout.top}};
            if (icon) skip.push_back({layout.iconX, layout.iconY, 32, 32});
            if (ownTitle) {  // the frame
                skip.push_back({0, 0, 1, layout.height});
                skip.push_back({layout.width - 1, 0, 1, layout.height});
                skip.push_back({0, layout.height - 1, layout.width, 1});
            }
            for (int scale : Scales) {
                SCOPED_TRACE(std::string(icon ? "icon" : "no icon") + (ownTitle ? ", own title" : "") + ", scale " +
                             std::to_string(scale));
                const Picture picture(layout, "Prism Chorus", false, scale);
                std::vector<int> perLine(layout.lines.size(), 0);
                for (const auto& [x, y] : picture.Ink(skip)) {
                    EXPECT_TRUE(area.Holds(x, y)) << "ink at " << x << "," << y;
                    if (area.Holds(x, y)) ++perLine[static_cast<std::size_t>((y - layout.textY) / layout.lineHeight)];
                }
                for (std::size_t i = 0; i < perLine.size(); ++i) EXPECT_GT(perLine[i], 0) << "line " << i;
            }
        }
    }
}

// At 200 % everything but the text is the picture at 100 % with each pixel doubled; the text
// is drawn by the font at its double size, so it is no doubled picture.
TEST(BoxPicture, ShapesAtScaleTwoAreDoubled) {
    const int ascent = BoxPicture::BoxLineHeight();  // an upper bound of the ascent, for the cells
    for (bool icon : {false, true})
        for (bool ownTitle : {false, true})
            for (bool pushed : {false, true}) {
                SCOPED_TRACE(std::string(icon ? "icon" : "no icon") + (ownTitle ? ", own title" : "") +
                             (pushed ? ", pressed" : ""));
                const BoxLayout layout = Arrange("Two lines\nof text", icon, ownTitle);
                const Picture one(layout, "Prism Chorus", pushed, 1), two(layout, "Prism Chorus", pushed, 2);
                // The cells of the text, a little wider and taller for the ink past them.
                std::vector<Rect> text;
                auto cell = [&](int x, int top, const std::string& words) {
                    text.push_back({x - 2, top - 1, BoxPicture::MeasureBoxText(words) + 4, ascent + 2});
                };
                for (std::size_t i = 0; i < layout.lines.size(); ++i)
                    cell(layout.textX, layout.textY + static_cast<int>(i) * layout.lineHeight, layout.lines[i]);
                if (ownTitle) cell(6, 0, "Prism Chorus");
                cell(layout.buttonX + (ButtonW - BoxPicture::MeasureBoxText("OK")) / 2, layout.buttonY + 2, "OK");
                int compared = 0, sharp = 0;
                for (int y = 0; y < layout.height; ++y)
                    for (int x = 0; x < layout.width; ++x) {
                        const bool inText = std::any_of(text.begin(), text.end(), [&](const Rect& r) { return r.Holds(x, y); });
                        if (!inText) {
                            ++compared;
                            EXPECT_EQ(two.At(x, y), one.Device(x, y)) << "at " << x << "," << y;
                        } else if (two.At(x, y) == Mixed) {
                            ++sharp;
                        }
                    }
                EXPECT_GT(compared, layout.width * layout.height * 3 / 4);
                EXPECT_GT(sharp, 20) << "the text at 200 % looks like the text at 100 % doubled";
            }
}

TEST(BoxPicture, InOkButton) {
    const BoxLayout layout = Arrange("Password not supported", false, true);
    const int x = layout.buttonX, y = layout.buttonY;
    struct Case { int dx, dy; bool in; };
    const Case cases[] = {{0, 0, true},  {ButtonW - 1, ButtonH - 1, true}, {ButtonW / 2, ButtonH / 2, true},
                          {-1, 0, false}, {0, -1, false}, {ButtonW, 5, false}, {5, ButtonH, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BoxPicture::InOkButton(layout, x + c.dx, y + c.dy), c.in) << c.dx << "," << c.dy;
}

// The measure adds up the characters' widths, as ArrangeBox expects, and knows the font.
TEST(BoxPicture, MeasureAddsUpCharacters) {
    EXPECT_GT(BoxPicture::MeasureBoxText("O"), 0);
    EXPECT_EQ(BoxPicture::MeasureBoxText("OK"), BoxPicture::MeasureBoxText("O") + BoxPicture::MeasureBoxText("K"));
    EXPECT_EQ(BoxPicture::MeasureBoxText(""), 0);
    EXPECT_GT(BoxPicture::BoxLineHeight(), 10);
}

}  // namespace
