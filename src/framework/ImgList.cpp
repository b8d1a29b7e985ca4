// Image list storage: one bitmap per image, so a draw is a plain clipped row copy, and the
// runs of each image's ink with their pixels packed, found once when it is added.
#include "ImgList.h"

#include <algorithm>

#include "SysUtils.h"

namespace {

// Black pixels shorter than this between two stretches of ink are taken into the ink: one
// copy of a few more pixels costs less than two copies, and black drawn on black is no change.
constexpr int JoinedGap = 8;

// The runs of an image's ink, each with where its pixels lie in `packed`, which it fills.
TPixelRuns RunsOf(const TBitmap& image, std::vector<std::uint32_t>& packed) {
    TPixelRuns ink;
    ink.RowStarts.reserve(static_cast<std::size_t>(image.GetHeight()) + 1);
    int left = image.GetWidth(), top = image.GetHeight(), right = 0, bottom = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        ink.RowStarts.push_back(static_cast<int>(ink.Runs.size()));
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.Pixel(x, y) == 0) continue;
            if (ink.Runs.size() > static_cast<std::size_t>(ink.RowStarts.back()) && x - ink.Runs.back().Right < JoinedGap)
                ink.Runs.back().Right = x + 1;
            else
                ink.Runs.push_back({x, x + 1, 0});
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    ink.RowStarts.push_back(static_cast<int>(ink.Runs.size()));
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int r = ink.RowStarts[static_cast<std::size_t>(y)]; r < ink.RowStarts[static_cast<std::size_t>(y) + 1]; ++r) {
            TPixelRun& run = ink.Runs[static_cast<std::size_t>(r)];
            run.Packed = static_cast<int>(packed.size());
            for (int x = run.Left; x < run.Right; ++x) packed.push_back(image.Pixel(x, y));
        }
    }
    if (!ink.Runs.empty()) ink.Bounds = Rect(left, top, right, bottom);
    return ink;
}

// Grows a rectangle (empty: none yet) by a run of row y.
void Include(TRect& bounds, int left, int right, int y) {
    if (bounds.Right <= bounds.Left) {
        bounds = Rect(left, y, right, y + 1);
        return;
    }
    bounds = Rect(std::min(bounds.Left, left), std::min(bounds.Top, y), std::max(bounds.Right, right),
                  std::max(bounds.Bottom, y + 1));
}

int Area(const TRect& r) { return r.Right > r.Left ? r.Width() * r.Height() : 0; }

TImageInk InkOf(const TBitmap& image) {
    TImageInk ink;
    ink.Runs = RunsOf(image, ink.Pixels);
    ink.Upper = ink.Runs.Bounds;
    const TPixelRuns& runs = ink.Runs;
    const int rows = image.GetHeight();
    // What the rows from each one down need, then every place to cut from the top down.
    std::vector<TRect> below(static_cast<std::size_t>(rows) + 1);
    for (int y = rows - 1; y >= 0; --y) {
        below[static_cast<std::size_t>(y)] = below[static_cast<std::size_t>(y) + 1];
        const int first = runs.RowStarts[static_cast<std::size_t>(y)], last = runs.RowStarts[static_cast<std::size_t>(y) + 1];
        if (first < last)
            Include(below[static_cast<std::size_t>(y)], runs.Runs[static_cast<std::size_t>(first)].Left,
                    runs.Runs[static_cast<std::size_t>(last) - 1].Right, y);
    }
    TRect above;
    for (int cut = 1; cut < rows; ++cut) {
        const int y = cut - 1;
        const int first = runs.RowStarts[static_cast<std::size_t>(y)], last = runs.RowStarts[static_cast<std::size_t>(y) + 1];
        if (first < last)
            Include(above, runs.Runs[static_cast<std::size_t>(first)].Left, runs.Runs[static_cast<std::size_t>(last) - 1].Right, y);
        const TRect& rest = below[static_cast<std::size_t>(cut)];
        if (Area(above) > 0 && Area(rest) > 0 && Area(above) + Area(rest) < Area(ink.Upper) + Area(ink.Lower)) {
            ink.Upper = above;
            ink.Lower = rest;
        }
    }
    return ink;
}

}  // namespace

void TImageList::SetWidth(int width) {
    width_ = width;
    images_.clear();
}

void TImageList::SetHeight(int height) {
    height_ = height;
    images_.clear();
}

int TImageList::Add(TBitmap* image, TBitmap* mask) {
    if (mask != nullptr) throw Exception("Masked images are not supported");
    auto cell = std::make_unique<TBitmap>();
    cell->SetSize(width_, height_);
    cell->Canvas()->Brush.Color = clBlack;
    cell->Canvas()->FillRect(Rect(0, 0, width_, height_));
    const int w = std::min(width_, image->GetWidth()), h = std::min(height_, image->GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cell->SetPixel(x, y, image->Pixel(x, y));
    TImageInk ink = InkOf(*cell);
    images_.push_back({std::move(cell), std::move(ink)});
    return Count() - 1;
}

const TImageList::Image* TImageList::Find(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &images_[static_cast<std::size_t>(index)];
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) {
    if (const Image* image = Find(index)) canvas->Draw(x, y, image->pixels.get());
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, const TRect& part) {
    if (const Image* image = Find(index)) canvas->Draw(x, y, image->pixels.get(), part);
}

const TImageInk& TImageList::Ink(int index) const {
    static const TImageInk none;
    const Image* image = Find(index);
    return image != nullptr ? image->ink : none;
}

void TImageList::DrawInk(TCanvas* canvas, int x, int y, int index) {
    if (const Image* image = Find(index)) canvas->Draw(x, y, image->ink.Pixels.data(), image->ink.Runs);
}

void TImageList::EraseInk(TCanvas* canvas, int x, int y, int index) {
    const Image* image = Find(index);
    if (image == nullptr) return;
    const TColor brush = canvas->Brush.Color;
    canvas->Brush.Color = clBlack;
    canvas->FillRuns(x, y, image->ink.Runs);
    canvas->Brush.Color = brush;
}
