// Plain arithmetic of the Wayland backend, kept free of Wayland so that the unit tests hold it:
// an output's logical place and size from what it told, the saver's buffer sizes (only sizes
// the protocol can carry), where a buffer lies in a picture shown in place, when a saver
// surface's buffers are made again, WM_SIZE's parameter, and the pointer theme's size. Integer
// scales only: a fractional scale would come in here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace WaylandSizes {

// What an output told about itself, as it stands after its last `done`.
struct OutputFacts {
    int GeometryX = 0, GeometryY = 0;  // wl_output.geometry's place in the desktop
    int Transform = 0;                 // wl_output.geometry's, 0 normal to 7 flipped-270
    int ModeWidth = 0, ModeHeight = 0;  // the current mode, device pixels, before the transform
    int Scale = 1;
    bool Xdg = false;                  // xdg-output told the logical place and size below
    int XdgX = 0, XdgY = 0, XdgWidth = 0, XdgHeight = 0;
};

struct Place {
    int X = 0, Y = 0, Width = 0, Height = 0;  // logical pixels in the desktop
    bool operator==(const Place& o) const { return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height; }
    bool operator!=(const Place& o) const { return !(*this == o); }
};

// xdg-output's logical place and size where it told them; else wl_output.geometry's place and
// the mode turned by the transform (a quarter turn swaps width and height) over the scale.
inline Place LogicalPlace(const OutputFacts& f) {
    const int scale = f.Scale > 0 ? f.Scale : 1;
    const bool turned = f.Transform % 2 == 1;  // 90, 270 and their flipped forms
    Place p{f.GeometryX, f.GeometryY, (turned ? f.ModeHeight : f.ModeWidth) / scale,
            (turned ? f.ModeWidth : f.ModeHeight) / scale};
    if (!f.Xdg) return p;
    p.X = f.XdgX;
    p.Y = f.XdgY;
    if (f.XdgWidth > 0 && f.XdgHeight > 0) {
        p.Width = f.XdgWidth;
        p.Height = f.XdgHeight;
    }
    return p;
}

struct BufferSize {
    int Width = 0, Height = 0, Stride = 0;  // device pixels; bytes a row
    std::size_t Bytes = 0;
};

// A buffer of 32-bit pixels for a surface of the given logical size at the given scale; none
// when a side is empty or the pool would pass what wl_shm's 32-bit sizes can name.
inline std::optional<BufferSize> BufferFor(int width, int height, int scale) {
    if (width <= 0 || height <= 0 || scale <= 0) return std::nullopt;
    const std::uint64_t w = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(scale);
    const std::uint64_t h = static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(scale);
    const std::uint64_t stride = w * 4, bytes = stride * h;
    if (bytes > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    return BufferSize{static_cast<int>(w), static_cast<int>(h), static_cast<int>(stride), static_cast<std::size_t>(bytes)};
}

// Where a surface's buffer starts in a picture's file (WaylandSharedPixels.cpp) so that the
// picture's rows are its rows: the presented pixel at byte `pictureAt` of the file lands `row`
// rows down the buffer (above its top where negative). None where the buffer would begin before
// the file or end past it.
inline std::optional<std::uint64_t> InPlaceOffset(std::uint64_t pictureAt, int row, std::uint64_t rowBytes,
                                                  std::uint64_t bufferBytes, std::uint64_t fileBytes) {
    if (rowBytes == 0 || rowBytes > static_cast<std::uint64_t>(INT32_MAX) || pictureAt > fileBytes ||
        bufferBytes > fileBytes || fileBytes > static_cast<std::uint64_t>(INT64_MAX / 2))
        return std::nullopt;
    const std::int64_t offset = static_cast<std::int64_t>(pictureAt) - std::int64_t{row} * static_cast<std::int64_t>(rowBytes);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > fileBytes - bufferBytes) return std::nullopt;
    return static_cast<std::uint64_t>(offset);
}

enum class Rebuild {
    None,  // the buffers already fit
    Now,   // the configured size and the output's scale agree: make them once, now
    Wait,  // one of the two has changed and the other not yet: keep the buffers there are
};

// Whether a saver surface's buffers are made again. A compositor tells a scale change in two
// parts (the output's scale and size with its `done`, the surface's size with a configure), in
// either order; between them the two disagree, and buffers made then are of neither size.
// Buffers of the same pixels at another scale are made again too: the window's designed sizes
// change with the scale, and it learns of that by its WM_SIZE.
struct Buffers {
    int Width = 0, Height = 0, Scale = 1;  // device pixels, and the scale they were made for
};

inline Rebuild SaverRebuild(int configuredWidth, int configuredHeight, const Buffers& buffers, const Place& output,
                            int scale) {
    if (configuredWidth <= 0 || configuredHeight <= 0) return Rebuild::None;
    if (configuredWidth != output.Width || configuredHeight != output.Height) return Rebuild::Wait;
    const auto wanted = BufferFor(configuredWidth, configuredHeight, scale);
    if (wanted && buffers.Scale == scale && buffers.Width == wanted->Width && buffers.Height == wanted->Height)
        return Rebuild::None;
    return Rebuild::Now;
}

// WM_SIZE's LParam: the client width in the low word, the height in the high one, unsigned.
inline std::intptr_t SizeParam(int width, int height) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(height) & 0xFFFFu) << 16 |
                                      (static_cast<std::uint32_t>(width) & 0xFFFFu));
}

// The pointer theme's size in designed pixels: $XCURSOR_SIZE where it is a sensible number,
// else 24, as other clients take it.
inline int CursorSize(const char* setting) {
    constexpr int Default = 24, Largest = 512;
    if (!setting || !*setting) return Default;
    char* end = nullptr;
    const long size = std::strtol(setting, &end, 10);
    if (*end != '\0' || size <= 0 || size > Largest) return Default;
    return static_cast<int>(size);
}

}  // namespace WaylandSizes
