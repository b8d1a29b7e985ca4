// Stamping on black by ink. Where nothing is stamped the bitmap is black, so only ink (an
// image's pixels that are not black) ever differs from black: taking a stamp away is erasing
// its ink, and a new stamp changes its own ink and, where it covers the ink of an earlier one,
// its black too. The k-th stamp of a frame is most often the k-th of the frame before, moved a
// little, so the old one is taken away just before the new one is made, while those rows are
// at hand.
#include "ImageStamps.h"

#include <algorithm>

namespace {

// A second rectangle costs the window system a call of its own; it pays for itself when it
// spares about this many pixels.
constexpr std::int64_t PixelsWorthARectangle = 1024;

bool IsEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

TRect Intersection(const TRect& a, const TRect& b) {
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

std::int64_t Area(const TRect& r) { return IsEmpty(r) ? 0 : static_cast<std::int64_t>(r.Width()) * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

TRect Offset(const TRect& r, int dx, int dy) {
    return IsEmpty(r) ? TRect{} : Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

// Rectangles that hold two (of which one or both may be empty): one around both, or each on
// its own, whichever costs less, a rectangle costing the pixels it is worth besides its own.
struct Cover {
    TRect rects[2];
    std::int64_t cost;
};

Cover Cheaper(const TRect& a, const TRect& b) {
    if (IsEmpty(a) || IsEmpty(b)) {
        const TRect& one = IsEmpty(a) ? b : a;
        return {{one, TRect{}}, IsEmpty(one) ? 0 : Area(one) + PixelsWorthARectangle};
    }
    const TRect both = Union(a, b);
    const std::int64_t together = Area(both) + PixelsWorthARectangle;
    const std::int64_t apart = Area(a) + Area(b) + 2 * PixelsWorthARectangle;
    if (together <= apart) return {{both, TRect{}}, together};
    return {{a, b}, apart};
}

}  // namespace

void TImageStamps::Clear() {
    TakeAwayTheRest();
    previous_.swap(stamps_);
    stamps_.clear();
    takenAway_ = 0;
}

void TImageStamps::Draw(TImageList* list, int x, int y, int index) {
    // The stamp this one replaces goes first.
    if (takenAway_ < previous_.size()) TakeAway(previous_[takenAway_++]);
    TCanvas* canvas = bitmap_->Canvas();
    const TRect cell = Rect(x, y, x + list->GetWidth(), y + list->GetHeight());
    list->DrawInk(canvas, x, y, index);
    // Under an earlier stamp's ink the black of this one counts as well: there the whole
    // image is drawn, as an opaque draw would.
    for (const Stamp& earlier : stamps_) {
        const TRect covered = Intersection(cell, earlier.ink);
        if (!IsEmpty(covered)) list->Draw(canvas, x, y, index, Offset(covered, -x, -y));
    }
    const TImageInk& ink = list->Ink(index);
    stamps_.push_back({list, x, y, index, cell, Offset(ink.Runs.Bounds, x, y), Offset(ink.Upper, x, y), Offset(ink.Lower, x, y)});
}

void TImageStamps::TakeAway(const Stamp& stamp) {
    TCanvas* canvas = bitmap_->Canvas();
    stamp.list->EraseInk(canvas, stamp.x, stamp.y, stamp.index);
    // Where the ink of this frame's stamps lay under it, the erasing took theirs too: the
    // stamps reaching there are drawn again, in order, as far as its ink goes.
    const bool hidEarlierInk = std::any_of(stamps_.begin(), stamps_.end(), [&](const Stamp& s) {
        return !IsEmpty(Intersection(s.ink, stamp.ink));
    });
    if (!hidEarlierInk) return;
    for (const Stamp& s : stamps_) {
        const TRect covered = Intersection(s.cell, stamp.ink);
        if (!IsEmpty(covered)) s.list->Draw(canvas, s.x, s.y, s.index, Offset(covered, -s.x, -s.y));
    }
}

void TImageStamps::TakeAwayTheRest() {
    while (takenAway_ < previous_.size()) TakeAway(previous_[takenAway_++]);
}

const std::vector<TRect>& TImageStamps::Changed() {
    TakeAwayTheRest();
    // Only ink ever differs from black, so what changed lies within the ink of the stamps
    // taken away and of those made since, taken pairwise in order: each pair in up to four
    // rectangles.
    const std::size_t count = std::max(previous_.size(), stamps_.size());
    changed_.clear();
    changed_.reserve(4 * count);
    for (std::size_t k = 0; k < count; ++k)
        AddChanged(k < previous_.size() ? &previous_[k] : nullptr, k < stamps_.size() ? &stamps_[k] : nullptr);
    return changed_;
}

void TImageStamps::AddChanged(const Stamp* before, const Stamp* after) {
    // Clipped, so that what lies off the bitmap weighs nothing.
    const TRect whole = Rect(0, 0, bitmap_->GetWidth(), bitmap_->GetHeight());
    auto clipped = [&](const Stamp* stamp, TRect Stamp::*rect) { return stamp ? Intersection(stamp->*rect, whole) : TRect{}; };
    // The ink of both whole, or (their stems, say, and their heads) its upper parts and its
    // lower parts apart: whichever costs less.
    const Cover all = Cheaper(clipped(before, &Stamp::ink), clipped(after, &Stamp::ink));
    if (before != nullptr && after != nullptr && !IsEmpty(before->lower) && !IsEmpty(after->lower)) {
        const Cover upper = Cheaper(clipped(before, &Stamp::upper), clipped(after, &Stamp::upper));
        const Cover lower = Cheaper(clipped(before, &Stamp::lower), clipped(after, &Stamp::lower));
        if (upper.cost + lower.cost < all.cost) {
            for (const Cover* cover : {&upper, &lower})
                for (const TRect& r : cover->rects)
                    if (!IsEmpty(r)) changed_.push_back(r);
            return;
        }
    }
    for (const TRect& r : all.rects)
        if (!IsEmpty(r)) changed_.push_back(r);
}
