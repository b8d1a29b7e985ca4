// TImageList: equally sized images kept side by side and stamped out opaquely. The program
// builds its note cells into three of these once and draws from them every frame.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

// The ink of an image: its pixels that are not black (and short black gaps between them), in
// image coordinates, as runs, and as two rectangles one above the other that hold it all and
// leave out what they can of the rectangle around it (Lower is empty where cutting spares
// nothing). A note's stem above its head, say, needs far less than the two together.
struct TImageInk {
    TPixelRuns Runs;
    std::vector<std::uint32_t> Pixels;  // the runs' pixels, packed: a draw reads nothing else
    TRect Upper, Lower;
};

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
    // The same draw limited to `part` of the image (image coordinates); bitmap canvases only.
    void Draw(TCanvas* canvas, int x, int y, int index, const TRect& part);

    // Over black, an opaque draw changes nothing outside the image's ink, so drawing only the
    // ink (DrawInk) gives the same pixels there, and filling the ink with black (EraseInk)
    // takes the image away again. Bitmap canvases only; an index outside the list has no ink.
    const TImageInk& Ink(int index) const;
    void DrawInk(TCanvas* canvas, int x, int y, int index);
    void EraseInk(TCanvas* canvas, int x, int y, int index);

private:
    struct Image {
        std::unique_ptr<TBitmap> pixels;
        TImageInk ink;
    };
    const Image* Find(int index) const;
    int width_ = 16, height_ = 16;
    std::vector<Image> images_;
};
