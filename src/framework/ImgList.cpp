// Image list storage: one bitmap per image, so a draw is a plain clipped row copy.
#include "ImgList.h"

#include <algorithm>

#include "SysUtils.h"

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
    images_.push_back(std::move(cell));
    return Count() - 1;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) {
    if (index < 0 || index >= Count()) return;
    canvas->Draw(x, y, images_[static_cast<std::size_t>(index)].get());
}
