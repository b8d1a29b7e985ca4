// Portable pixel operations behind TBitmap and TCanvas. A window canvas composes nothing of
// its own: its fills and draws are handed to the platform to present at once.
#include "Graphics.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "BmpDecode.h"
#include "SysUtils.h"

namespace {

// Source span [first, last) of one destination pixel along one axis.
struct Span { int first, last; };

// For each destination position, the source pixels that land on it: one pixel when the
// dimension grows or stays (nearest pixel, so pixels repeat), a run of pixels when it shrinks.
std::vector<Span> MapAxis(int destLength, int sourceStart, int sourceLength) {
    std::vector<Span> spans(static_cast<std::size_t>(std::max(destLength, 0)));
    for (int d = 0; d < destLength; ++d) {
        const auto lo = static_cast<int>(static_cast<std::int64_t>(d) * sourceLength / destLength);
        auto hi = static_cast<int>(static_cast<std::int64_t>(d + 1) * sourceLength / destLength);
        if (sourceLength <= destLength || hi <= lo) hi = lo + 1;
        spans[static_cast<std::size_t>(d)] = {sourceStart + lo, sourceStart + hi};
    }
    return spans;
}

}  // namespace

TPixelStore::TPixelStore(std::size_t count) : count_(count) {
    if (count == 0) return;
    pixels_ = Platform::AllocatePixels(count);
    if (pixels_ == nullptr) throw Exception("Out of memory for a bitmap");
}

TPixelStore::~TPixelStore() {
    if (pixels_ != nullptr) Platform::FreePixels(pixels_, count_);
}

TPixelStore::TPixelStore(TPixelStore&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)), count_(std::exchange(other.count_, 0)) {}

TPixelStore& TPixelStore::operator=(TPixelStore&& other) noexcept {
    if (this != &other) {
        if (pixels_ != nullptr) Platform::FreePixels(pixels_, count_);
        pixels_ = std::exchange(other.pixels_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

TBitmap::TBitmap() : canvas_(this) {}

void TBitmap::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    if (height != 0 && width > std::numeric_limits<int>::max() / height)
        throw Exception("Bitmap too large");
    // Keep what overlaps, as a resized picture does; new area starts white like a new one.
    TPixelStore resized(static_cast<std::size_t>(width) * height);
    std::fill_n(resized.data(), resized.size(), 0xFFFFFFu);
    for (int y = 0; y < std::min(height, height_); ++y)
        std::copy_n(pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_, std::min(width, width_),
                    resized.data() + static_cast<std::ptrdiff_t>(y) * width);
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void TBitmap::LoadFromMemory(const std::uint8_t* data, std::size_t size, const std::string& what) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::string error;
    if (!DecodeBmp(data, size, width, height, pixels, error))
        throw Exception("Bitmap image is not valid (" + what + ": " + error + ")");
    TPixelStore loaded(pixels.size());
    std::copy(pixels.begin(), pixels.end(), loaded.data());
    pixels_ = std::move(loaded);
    width_ = width;
    height_ = height;
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!Platform::GetResource(name.c_str(), data, size))
        throw Exception("Resource " + name + " not found");
    LoadFromMemory(data, size, name);
}

void TCanvas::SetScale(int scale) {
    if (bitmap_ == nullptr || scale < 1) throw Exception("A scale is for a bitmap canvas, and at least 1");
    scale_ = scale;
}

void TCanvas::RequireScaleOne(const char* what) const {
    if (scale_ != 1) throw Exception(std::string(what) + " works in a bitmap's own pixels, at scale 1 only");
}

void TCanvas::FillRect(const TRect& rect) {
    const std::uint32_t pixel = ColorToPixel(Brush.Color);
    if (bitmap_ != nullptr) {
        // Scaled to device pixels in 64 bits and clipped there, so no far-off rectangle overflows.
        const auto device = [this](int v, int limit) {
            return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) * scale_, 0, limit));
        };
        const int left = device(rect.Left, bitmap_->GetWidth()), top = device(rect.Top, bitmap_->GetHeight());
        const int right = device(rect.Right, bitmap_->GetWidth()), bottom = device(rect.Bottom, bitmap_->GetHeight());
        // Clipped away entirely: stop before a row pointer is formed, since for a rectangle
        // beyond the right edge it would point past the pixels (or offset a null buffer).
        if (left >= right || top >= bottom) return;
        for (int y = top; y < bottom; ++y)
            std::fill_n(bitmap_->Pixels() + static_cast<std::ptrdiff_t>(y) * bitmap_->GetWidth() + left,
                        right - left, pixel);
        return;
    }
    if (rect.Width() <= 0 || rect.Height() <= 0 || window_ == 0) return;
    const std::vector<std::uint32_t> fill(static_cast<std::size_t>(rect.Width()) * rect.Height(), pixel);
    Platform::PresentPixels(window_, fill.data(), rect.Width(),
                            {0, 0, rect.Width(), rect.Height()}, rect.Left, rect.Top);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    TBitmap* from = source->bitmap_;
    if (bitmap_ == nullptr || from == nullptr)
        throw Exception("CopyRect works between bitmap canvases only");
    RequireScaleOne("CopyRect");
    if (dest.Width() <= 0 || dest.Height() <= 0 || sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    const std::vector<Span> columns = MapAxis(dest.Width(), sourceRect.Left, sourceRect.Width());
    const std::vector<Span> rows = MapAxis(dest.Height(), sourceRect.Top, sourceRect.Height());
    for (int dy = 0; dy < dest.Height(); ++dy) {
        const int y = dest.Top + dy;
        if (y < 0 || y >= bitmap_->GetHeight()) continue;
        const Span& row = rows[static_cast<std::size_t>(dy)];
        for (int dx = 0; dx < dest.Width(); ++dx) {
            const int x = dest.Left + dx;
            if (x < 0 || x >= bitmap_->GetWidth()) continue;
            const Span& column = columns[static_cast<std::size_t>(dx)];
            std::uint32_t merged = 0xFFFFFF;
            bool any = false;
            for (int sy = std::max(row.first, 0); sy < std::min(row.last, from->GetHeight()); ++sy)
                for (int sx = std::max(column.first, 0); sx < std::min(column.last, from->GetWidth()); ++sx) {
                    merged &= from->Pixel(sx, sy);
                    any = true;
                }
            if (any) bitmap_->SetPixel(x, y, merged);
        }
    }
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
    if (bitmap_ == nullptr) {
        if (window_ == 0) return;
        Platform::PresentPixels(window_, bitmap->Pixels(), bitmap->GetWidth(),
                                {0, 0, bitmap->GetWidth(), bitmap->GetHeight()}, x, y);
        return;
    }
    if (scale_ != 1) {
        ScaledDraw(x, y, bitmap);
        return;
    }
    Draw(x, y, bitmap, Rect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
}

void TCanvas::ScaledDraw(int x, int y, TBitmap* bitmap) {
    // Device pixel (dx, dy) of this bitmap shows source pixel ((dx - x * scale) / scale, ...):
    // the nearest-pixel enlargement, each source pixel a scale-by-scale square. Clipped in
    // device pixels to both bitmaps before any pointer is formed.
    const std::int64_t originX = static_cast<std::int64_t>(x) * scale_, originY = static_cast<std::int64_t>(y) * scale_;
    const auto clip = [](std::int64_t v, int limit) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit)); };
    const int left = clip(originX, bitmap_->GetWidth());
    const int right = clip(originX + static_cast<std::int64_t>(bitmap->GetWidth()) * scale_, bitmap_->GetWidth());
    const int top = clip(originY, bitmap_->GetHeight());
    const int bottom = clip(originY + static_cast<std::int64_t>(bitmap->GetHeight()) * scale_, bitmap_->GetHeight());
    for (int dy = top; dy < bottom; ++dy) {
        const std::uint32_t* from =
            bitmap->Pixels() + static_cast<std::ptrdiff_t>((dy - originY) / scale_) * bitmap->GetWidth();
        std::uint32_t* to = bitmap_->Pixels() + static_cast<std::ptrdiff_t>(dy) * bitmap_->GetWidth();
        for (int dx = left; dx < right; ++dx) to[dx] = from[(dx - originX) / scale_];
    }
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap, const std::vector<TRect>& changed) {
    // Each part clipped to the bitmap, so a part that reaches past its edge shows no stray
    // memory and an empty one is left out. The list is kept between calls and takes the room
    // the caller's list has: a caller that keeps its list (as a frame does) costs an
    // allocation here only when its own grows, not at every new largest count of parts.
    RequireScaleOne("Drawing changed parts");
    std::vector<Platform::Rect>& parts = parts_;
    parts.clear();
    parts.reserve(changed.capacity());
    for (const TRect& part : changed) {
        const int left = std::max(part.Left, 0), top = std::max(part.Top, 0);
        const int right = std::min(part.Right, bitmap->GetWidth()), bottom = std::min(part.Bottom, bitmap->GetHeight());
        if (left < right && top < bottom) parts.push_back({left, top, right, bottom});
    }
    if (bitmap_ == nullptr) {
        // Presented even when nothing changed: a frame is one present, whatever it holds.
        if (window_ != 0) Platform::PresentPixelRects(window_, bitmap->Pixels(), bitmap->GetWidth(), parts, x, y);
        return;
    }
    for (const Platform::Rect& part : parts) Draw(x, y, bitmap, Rect(part.Left, part.Top, part.Right, part.Bottom));
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap, const TRect& part) {
    if (bitmap_ == nullptr) throw Exception("Parts of a bitmap are drawn on bitmap canvases only");
    RequireScaleOne("Drawing a part");
    // The part within the source and, placed at (x, y), within this bitmap. Nothing is
    // offset before the clip, since a pointer past either buffer may not even be formed.
    const int left = std::max({part.Left, 0, -x}), top = std::max({part.Top, 0, -y});
    const int right = std::min({part.Right, bitmap->GetWidth(), bitmap_->GetWidth() - x});
    const int bottom = std::min({part.Bottom, bitmap->GetHeight(), bitmap_->GetHeight() - y});
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row)
        std::copy_n(bitmap->Pixels() + static_cast<std::ptrdiff_t>(row) * bitmap->GetWidth() + left, right - left,
                    bitmap_->Pixels() + static_cast<std::ptrdiff_t>(y + row) * bitmap_->GetWidth() + (x + left));
}

namespace {

// Calls `each(to, left, right, run)` for the part of every run of `runs`, placed at (x, y), that
// lies inside the bitmap: pixels left..right-1 in the runs' coordinates, the first of them at
// `to` in the bitmap.
template <class Each>
void ForEachClippedRun(TBitmap& bitmap, int x, int y, const TPixelRuns& runs, Each each) {
    const int top = std::max({runs.Bounds.Top, 0, -y});
    const int bottom = std::min({runs.Bounds.Bottom, bitmap.GetHeight() - y, static_cast<int>(runs.RowStarts.size()) - 1});
    const int lowest = std::max(0, -x), highest = bitmap.GetWidth() - x;
    for (int row = top; row < bottom; ++row) {
        std::uint32_t* to = bitmap.Pixels() + static_cast<std::ptrdiff_t>(y + row) * bitmap.GetWidth();
        for (int r = runs.RowStarts[static_cast<std::size_t>(row)]; r < runs.RowStarts[static_cast<std::size_t>(row) + 1]; ++r) {
            const TPixelRun& run = runs.Runs[static_cast<std::size_t>(r)];
            const int left = std::max(run.Left, lowest), right = std::min(run.Right, highest);
            if (left < right) each(to + (x + left), left, right, run);
        }
    }
}

}  // namespace

void TCanvas::Draw(int x, int y, const std::uint32_t* packed, const TPixelRuns& runs) {
    if (bitmap_ == nullptr) throw Exception("Pixel runs are drawn on bitmap canvases only");
    RequireScaleOne("Drawing pixel runs");
    ForEachClippedRun(*bitmap_, x, y, runs, [packed](std::uint32_t* to, int left, int right, const TPixelRun& run) {
        std::copy_n(packed + run.Packed + (left - run.Left), right - left, to);
    });
}

void TCanvas::FillRuns(int x, int y, const TPixelRuns& runs) {
    if (bitmap_ == nullptr) throw Exception("Pixel runs are filled on bitmap canvases only");
    RequireScaleOne("Filling pixel runs");
    const std::uint32_t pixel = ColorToPixel(Brush.Color);
    ForEachClippedRun(*bitmap_, x, y, runs, [pixel](std::uint32_t* to, int left, int right, const TPixelRun&) {
        std::fill_n(to, right - left, pixel);
    });
}

Platform::Font TCanvas::PlatformFont() const { return {Font.Name, Font.Height, Font.Charset, scale_}; }

void TCanvas::TextOut(int x, int y, const std::string& text) {
    if (bitmap_ == nullptr) throw Exception("Text is drawn on bitmap canvases only");
    Platform::RenderText(bitmap_->Pixels(), bitmap_->GetWidth(), bitmap_->GetHeight(), PlatformFont(),
                         ColorToPixel(Font.Color), x * scale_, y * scale_, text);
}

int TCanvas::TextWidth(const std::string& text) {
    // The advance at the scale is the scale times the advance at 1, so this is the designed width.
    return Platform::RenderText(nullptr, 0, 0, PlatformFont(), ColorToPixel(Font.Color), 0, 0, text) / scale_;
}
