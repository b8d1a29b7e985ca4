// TImageStamps: images of image lists stamped opaquely, frame after frame, on a bitmap that is
// black wherever nothing is stamped. A frame writes only pixels that can change and names the
// parts of the bitmap that did, so a few sprites on black cost what the sprites cost, not
// what the whole picture does.
#pragma once

#include <cstdint>
#include <vector>

#include "Graphics.h"
#include "ImgList.h"

class TImageStamps {
public:
    // The bitmap must be all black now and drawn on by nothing else while stamps are on it;
    // a list must not change while one of its images is stamped.
    explicit TImageStamps(TBitmap* bitmap) : bitmap_(bitmap) {}

    // Starts a frame: the stamps made so far are to be taken away, leaving black.
    void Clear();
    // Stamps image `index` of `list` with its top-left corner at (x, y), opaque and clipped,
    // over the stamps since Clear. Once the frame is over, the bitmap holds what filling it
    // black and drawing every stamp since Clear in order would give.
    void Draw(TImageList* list, int x, int y, int index);
    // Ends the frame and names the parts of the bitmap that may differ from before Clear, in
    // a few rectangles inside it; every pixel outside them is as it was.
    const std::vector<TRect>& Changed();

private:
    struct Stamp {
        TImageList* list;
        int x, y, index;
        TRect cell, ink, upper, lower;  // in the bitmap's coordinates
    };
    void TakeAway(const Stamp& stamp);
    void TakeAwayTheRest();
    void AddChanged(const Stamp* before, const Stamp* after);

    TBitmap* bitmap_;
    std::vector<Stamp> stamps_;    // since Clear, in order
    std::vector<Stamp> previous_;  // of the frame before, to be taken away one by one
    std::size_t takenAway_ = 0;    // how many of previous_ are gone
    std::vector<TRect> changed_;
};
