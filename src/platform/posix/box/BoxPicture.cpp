// The box painted as x11/X11MessageBox.cpp paints it, in the same order, with X's rules for
// the pixels a shape covers: coordinates are pixel centres, a pixel is drawn when its centre is
// inside the shape, and one whose centre is on the edge only when the inside is to its right,
// or, on an edge across, below it. So a one-pixel line with butt ends leaves out its last
// point, and the stop mark's disc and strokes come out as the X server's.
#include "BoxPicture.h"

#include "platform/posix/text/FreeTypeText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BoxPicture {
using namespace MessageBoxLayout;
namespace {

// The font the X11 box asks Xft for.
const Platform::Font BoxFont{"ＭＳ Ｐゴシック", -12, 128};

constexpr std::uint32_t FaceColour = 0xF0F0F0;
constexpr std::uint32_t TextColour = 0x000000;
constexpr std::uint32_t ShadowColour = 0xA0A0A0;
constexpr std::uint32_t TitleBarColour = 0x0A246A;
constexpr std::uint32_t LightColour = 0xFFFFFF;
constexpr std::uint32_t StopColour = 0xD01818;

// Whether a pixel whose centre is on a shape's edge belongs to it, from the direction out of
// the shape there: the inside must be to its right, or, where the edge runs across, below.
bool OnEdgeInside(double outX, double outY) { return outX < 0 || (outX == 0 && outY < 0); }

// The box at 100 % in its own pixels; each is scale x scale pixels of the buffer.
class Canvas {
public:
    Canvas(std::uint32_t* pixels, int width, int height, int scale)
        : pixels_(pixels), width_(width), height_(height), scale_(scale) {}

    void Dot(int x, int y, std::uint32_t colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        const int stride = width_ * scale_;
        for (int row = 0; row < scale_; ++row) {
            std::uint32_t* at = pixels_ + static_cast<std::ptrdiff_t>(y * scale_ + row) * stride + x * scale_;
            std::fill(at, at + scale_, colour);
        }
    }

    // XFillRectangle.
    void Fill(int x, int y, int width, int height, std::uint32_t colour) {
        for (int row = std::max(y, 0); row < std::min(y + height, height_); ++row)
            for (int column = std::max(x, 0); column < std::min(x + width, width_); ++column) Dot(column, row, colour);
    }

    // XDrawRectangle with a solid line one pixel wide: the pixels x to x + width, y to y + height.
    void Frame(int x, int y, int width, int height, std::uint32_t colour) {
        Fill(x, y, width + 1, 1, colour);
        Fill(x, y + height, width + 1, 1, colour);
        Fill(x, y, 1, height + 1, colour);
        Fill(x + width, y, 1, height + 1, colour);
    }

    // XDrawLine across or down, one pixel wide with butt ends: from the first point up to the
    // last, which is left out, whichever way it runs.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t colour) {
        if (y0 == y1)
            Fill(std::min(x0, x1), y0, std::abs(x1 - x0), 1, colour);
        else if (x0 == x1)
            Fill(x0, std::min(y0, y1), 1, std::abs(y1 - y0), colour);
    }

    // XDrawRectangle with a line one pixel wide dashed one on, one off from its top left: the
    // dashes run round the rectangle clockwise, each the pixel whose centre starts its unit of
    // the path, so the ones going left and up sit one pixel back.
    void DottedFrame(int x, int y, int width, int height, std::uint32_t colour) {
        struct Side { int x, y, dx, dy, length; };
        const Side sides[] = {{x, y, 1, 0, width},
                              {x + width, y, 0, 1, height},
                              {x + width, y + height, -1, 0, width},
                              {x, y + height, 0, -1, height}};
        int along = 0;
        for (const Side& side : sides) {
            for (int step = 0; step < side.length; ++step, ++along) {
                if (along % 2 != 0) continue;
                const int from = side.dx + side.dy > 0 ? step : step + 1;
                Dot(side.x + side.dx * from, side.y + side.dy * from, colour);
            }
        }
    }

    // XFillArc of a whole circle in the square size x size at x, y.
    void Disc(int x, int y, int size, std::uint32_t colour) {
        // In half pixels, so that the centre of an odd square is a whole number too.
        const int centreX = 2 * x + size, centreY = 2 * y + size;
        for (int row = y; row <= y + size; ++row) {
            for (int column = x; column <= x + size; ++column) {
                const int dx = 2 * column - centreX, dy = 2 * row - centreY;
                const int distance = dx * dx + dy * dy;
                if (distance < size * size || (distance == size * size && OnEdgeInside(dx, dy)))
                    Dot(column, row, colour);
            }
        }
    }

    // XDrawLine `width` pixels wide with round ends: the pixels whose centre is within half
    // the width of the segment.
    void Stroke(int x0, int y0, int x1, int y1, int width, std::uint32_t colour) {
        const double radius = width / 2.0;
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        const int reach = width / 2 + 1;
        for (int row = std::min(y0, y1) - reach; row <= std::max(y0, y1) + reach; ++row) {
            for (int column = std::min(x0, x1) - reach; column <= std::max(x0, x1) + reach; ++column) {
                double t = length2 > 0 ? ((column - x0) * dx + (row - y0) * dy) / length2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double outX = column - (x0 + t * dx), outY = row - (y0 + t * dy);
                const double distance = outX * outX + outY * outY, limit = radius * radius;
                if (distance < limit - 1e-9 || (std::abs(distance - limit) <= 1e-9 && OnEdgeInside(outX, outY)))
                    Dot(column, row, colour);
            }
        }
    }

    // Text with its baseline at `baseline`, as XftDrawStringUtf8 places it, in the font at
    // the buffer's scale.
    void Text(int x, int baseline, int ascent, std::uint32_t colour, const std::string& text) {
        PosixText::RenderText(pixels_, width_ * scale_, height_ * scale_, BoxFont, colour, x * scale_,
                              (baseline - ascent) * scale_, text, scale_);
    }

private:
    std::uint32_t* pixels_;
    int width_, height_, scale_;
};

}  // namespace

int MeasureBoxText(const std::string& text) {
    return PosixText::RenderText(nullptr, 0, 0, BoxFont, TextColour, 0, 0, text, 1);
}

int BoxLineHeight() {
    const PosixText::TextLayout metrics = PosixText::LayOut(BoxFont, "", 1);
    return metrics.Ascent + metrics.Descent + 1;
}

bool InOkButton(const BoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x < layout.buttonX + BoxButtonWidth && y >= layout.buttonY &&
           y < layout.buttonY + BoxButtonHeight;
}

void PaintBox(std::uint32_t* pixels, const BoxLayout& layout, const std::string& caption, bool pushed, int scale) {
    scale = std::max(scale, 1);
    Canvas canvas(pixels, layout.width, layout.height, scale);
    const PosixText::TextLayout metrics = PosixText::LayOut(BoxFont, "", 1);
    const int ascent = metrics.Ascent, descent = metrics.Descent;

    canvas.Fill(0, 0, layout.width, layout.height, FaceColour);
    if (layout.ownTitle) {
        canvas.Fill(0, 0, layout.width, BoxTitleHeight, TitleBarColour);
        canvas.Text(6, (BoxTitleHeight + ascent - descent) / 2, ascent, LightColour, caption);
        canvas.Frame(0, 0, layout.width - 1, layout.height - 1, ShadowColour);
    }
    if (layout.icon) {
        canvas.Disc(layout.iconX, layout.iconY, BoxIconSize, StopColour);
        canvas.Stroke(layout.iconX + 10, layout.iconY + 10, layout.iconX + 21, layout.iconY + 21, 4, LightColour);
        canvas.Stroke(layout.iconX + 21, layout.iconY + 10, layout.iconX + 10, layout.iconY + 21, 4, LightColour);
    }
    for (std::size_t i = 0; i < layout.lines.size(); ++i)
        canvas.Text(layout.textX, layout.textY + static_cast<int>(i) * layout.lineHeight + ascent, ascent, TextColour,
                    layout.lines[i]);

    // The OK button, the default button of a classic dialog, with its focus mark.
    const int x = layout.buttonX, y = layout.buttonY, w = BoxButtonWidth, h = BoxButtonHeight;
    canvas.Frame(x, y, w - 1, h - 1, TextColour);
    const std::uint32_t topLeft = pushed ? ShadowColour : LightColour;
    const std::uint32_t bottomRight = pushed ? LightColour : ShadowColour;
    canvas.Line(x + 1, y + 1, x + w - 3, y + 1, topLeft);
    canvas.Line(x + 1, y + 1, x + 1, y + h - 3, topLeft);
    canvas.Line(x + 1, y + h - 2, x + w - 2, y + h - 2, bottomRight);
    canvas.Line(x + w - 2, y + 1, x + w - 2, y + h - 2, bottomRight);
    const std::string ok = "OK";
    const int shift = pushed ? 1 : 0;
    canvas.Text(x + (w - MeasureBoxText(ok)) / 2 + shift, y + (h + ascent - descent) / 2 + shift, ascent, TextColour,
                ok);
    canvas.DottedFrame(x + 4, y + 4, w - 9, h - 9, TextColour);
}

}  // namespace BoxPicture
