// Bitmaps, canvases, brushes and fonts: the one pixel model of every backend. Pixels live in
// memory as 0x00RRGGBB; filling, stretching copies and drawing are portable code, and a
// window canvas only hands finished pixels to the platform to present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Colours in the class library's layout: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clBtnFace = 0xC0C0C0;  // the classic grey face of buttons
constexpr TColor clBtnHighlight = 0xFFFFFF;
constexpr TColor clBtnShadow = 0x808080;

// The pixel of a colour; the high byte of a TColor is not a colour and is ignored.
constexpr std::uint32_t ColorToPixel(TColor color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // Right and Bottom are exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

struct TPoint { int x = 0, y = 0; };

// Some of a bitmap's pixels, row by row, as runs of columns [Left, Right): the runs of row y
// are Runs[RowStarts[y]] up to Runs[RowStarts[y + 1]]. Bounds holds them all (empty for none).
// Packed is where a run's pixels begin when only the runs' pixels are kept, one run after
// another.
struct TPixelRun { int Left = 0, Right = 0, Packed = 0; };
struct TPixelRuns {
    std::vector<int> RowStarts;
    std::vector<TPixelRun> Runs;
    TRect Bounds;
};

constexpr int SHIFTJIS_CHARSET = 128;
constexpr int DEFAULT_CHARSET = 1;

struct TFont {
    std::string Name = "ＭＳ Ｐゴシック";
    int Height = -12;
    int Charset = SHIFTJIS_CHARSET;
    TColor Color = clWindowText;
};

struct TBrush { TColor Color = clWhite; };

class TBitmap;

class TCanvas {
public:
    // A bitmap's canvas draws into its pixels.
    explicit TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
    // A window's canvas presents what is drawn on it at once, while it has a window, its
    // pixels one to one as the window's device pixels (it has no scale of its own).
    TCanvas() = default;
    void SetWindow(Platform::Handle window) { window_ = window; }
    // A bitmap canvas that composes a window's picture at the window's scale (see
    // Platform::WindowScale): its bitmap is `scale` times the picture's designed size each way,
    // and FillRect, Draw of a whole bitmap, TextOut and TextWidth take designed pixels and draw
    // device pixels. The other draws work in the bitmap's own pixels and only at scale 1.
    void SetScale(int scale);

    TBrush Brush;
    TFont Font;

    void FillRect(const TRect& rect);
    // Copies source onto dest, scaling x and y independently to the nearest pixel; where a
    // dimension shrinks, the source pixels that fall onto one pixel are combined by AND.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
    // One-to-one copy of a whole bitmap with its top-left corner at (x, y), clipped; at a
    // scale above 1 each of its pixels becomes a square of that many pixels a side.
    void Draw(int x, int y, TBitmap* bitmap);
    // The same copy limited to the parts of the bitmap that changed since it was last drawn
    // here (bitmap coordinates): what is outside them is on this canvas already.
    void Draw(int x, int y, TBitmap* bitmap, const std::vector<TRect>& changed);
    // Copies of a bitmap placed at (x, y), between bitmaps only: the part inside `part`
    // (bitmap coordinates), clipped as the whole draw would be.
    void Draw(int x, int y, TBitmap* bitmap, const TRect& part);
    // Copies the pixels of `runs`, kept packed (see TPixelRun), to their places in a picture
    // placed at (x, y), clipped; bitmaps only. Only the runs' own pixels are read.
    void Draw(int x, int y, const std::uint32_t* packed, const TPixelRuns& runs);
    // Fills the pixels of `runs` placed at (x, y) with the brush, clipped; bitmaps only.
    void FillRuns(int x, int y, const TPixelRuns& runs);
    // Text drawn at the canvas's scale (sharp glyphs, not enlarged ones); its width in designed
    // pixels.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);

private:
    Platform::Font PlatformFont() const;
    void ScaledDraw(int x, int y, TBitmap* bitmap);
    void RequireScaleOne(const char* what) const;
    TBitmap* bitmap_ = nullptr;
    int scale_ = 1;
    Platform::Handle window_ = 0;  // for a window's canvas; 0 while there is no window
    std::vector<Platform::Rect> parts_;  // the parts of the latest Draw of changed parts
};

// A picture's pixels, in memory the platform hands out: a large one may then be presented
// without being sent (see Platform::AllocatePixels). Zero-filled when made.
class TPixelStore {
public:
    TPixelStore() = default;
    explicit TPixelStore(std::size_t count);  // throws when there is no memory for it
    ~TPixelStore();
    TPixelStore(TPixelStore&& other) noexcept;
    TPixelStore& operator=(TPixelStore&& other) noexcept;
    TPixelStore(const TPixelStore&) = delete;
    TPixelStore& operator=(const TPixelStore&) = delete;

    std::uint32_t* data() { return pixels_; }
    const std::uint32_t* data() const { return pixels_; }
    std::size_t size() const { return count_; }
    std::uint32_t& operator[](std::size_t i) { return pixels_[i]; }
    std::uint32_t operator[](std::size_t i) const { return pixels_[i]; }

private:
    std::uint32_t* pixels_ = nullptr;
    std::size_t count_ = 0;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetWidth(int width) { Resize(width, height_); }
    void SetHeight(int height) { Resize(width_, height); }
    void SetSize(int width, int height) { Resize(width, height); }
    TCanvas* Canvas() { return &canvas_; }

    // Loads a BMP from the program's resources, by file name.
    void LoadFromResourceName(const std::string& name);
    void LoadFromMemory(const std::uint8_t* data, std::size_t size, const std::string& what);

    std::uint32_t* Pixels() { return pixels_.data(); }
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void SetPixel(int x, int y, std::uint32_t pixel) { pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel; }

private:
    void Resize(int width, int height);
    int width_ = 0, height_ = 0;
    TPixelStore pixels_;
    TCanvas canvas_;
};

// The picture of an image component.
class TPicture {
public:
    TBitmap* Bitmap() { return &bitmap_; }
private:
    TBitmap bitmap_;
};
