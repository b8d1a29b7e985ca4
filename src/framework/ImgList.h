// TImageList: equally sized images kept side by side and stamped out opaquely. The program
// builds its note cells into three of these once and draws from them every frame.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TImageList : public TComponent {
public:
    using TComponent::TComponent;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Changing either size empties the list, so sizes are set before images are added.
    void SetWidth(int width);
    void SetHeight(int height);
    bool Masked = true;
    int Count() const { return static_cast<int>(images_.size()); }

    // Appends the image (its top-left Width x Height pixels; what it lacks is black) and
    // returns its index. The mask is not supported: unmasked lists only.
    int Add(TBitmap* image, TBitmap* mask);
    // Copies image `index` with its top-left corner at (x, y), opaque and clipped.
    void Draw(TCanvas* canvas, int x, int y, int index);

private:
    int width_ = 16, height_ = 16;
    std::vector<std::unique_ptr<TBitmap>> images_;
};
