// Drawing and input of the standard controls. TImage shows its picture at its place, clipped
// to its size; the others draw the classic grey look in their own fonts.
#include "StdCtrls.h"

#include <algorithm>

#include "platform/Messages.h"
#include "platform/Platform.h"

// A picture of exactly the control's size is drawn directly. Any other goes through a temporary
// bitmap of the control's size, which cuts off what is too large and leaves black where the
// picture is too small.
void TImage::Paint(TCanvas* canvas) {
    TBitmap* bitmap = picture_.Bitmap();
    if (bitmap->GetWidth() == Width && bitmap->GetHeight() == Height) {
        canvas->Draw(Left, Top, bitmap);
        return;
    }
    TBitmap clipped;
    clipped.SetSize(Width, Height);
    clipped.Canvas()->Brush.Color = clBlack;
    clipped.Canvas()->FillRect(Rect(0, 0, Width, Height));
    clipped.Canvas()->Draw(0, 0, bitmap);
    canvas->Draw(Left, Top, &clipped);
}


// ---- TLabel ----------------------------------------------------------------------------------

void TLabel::Paint(TCanvas* canvas) {
    // The canvas keeps the font of whatever was drawn before, so it is set ahead of each text.
    canvas->Font = Font;
    canvas->TextOut(Left, Top, Caption);
}


// ---- TSpeedButton ----------------------------------------------------------------------------

namespace {

// Draws four edges one pixel thick, just inside r. The bottom and right edges come second and so
// own the top-right and bottom-left corners. The brush is left at bottomRight, so callers set
// their own colour before filling again.
void Bevel(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    canvas->Brush.Color = topLeft;
    canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    canvas->Brush.Color = bottomRight;
    canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

// The size without its sign, so heights of -12 and 12 both count as 12 pixels in the layout.
int TextHeightOf(const TFont& font) { return font.Height < 0 ? -font.Height : font.Height; }

}  // namespace

void TSpeedButton::Paint(TCanvas* canvas) {
    const TRect r = Rect(Left, Top, Left + Width, Top + Height);
    canvas->Brush.Color = clBtnFace;
    canvas->FillRect(r);
    const bool down = Down();
    if (down) Bevel(canvas, r, clBtnShadow, clBtnHighlight);
    else Bevel(canvas, r, clBtnHighlight, clBtnShadow);
    canvas->Font = Font;
    // A pressed button swaps the bevel colours and moves its caption one pixel right and down.
    // With a width of 75 and a text 35 wide, the caption starts 20 pixels in, or 21 when down.
    const int shift = down ? 1 : 0;
    const int x = Left + (Width - canvas->TextWidth(Caption)) / 2 + shift;
    const int y = Top + (Height - TextHeightOf(Font)) / 2 + shift;
    canvas->TextOut(x, y, Caption);
}

// While the button is held, it is redrawn only when the pointer crosses its edge, not on each
// move. The base class gets the move in either case.
void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    const bool over = Contains(x, y);
    if (held_ && over != over_) {
        over_ = over;
        Invalidate();
    }
    TControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseDown(int button, int x, int y) {
    if (button != 1) return;
    held_ = true;
    over_ = Contains(x, y);
    Invalidate();
}

// Ends the press wherever the pointer is, so both flags return to their resting state before the
// redraw.
void TSpeedButton::MouseUp(int button, int, int) {
    if (button != 1) return;
    held_ = false;
    over_ = false;
    Invalidate();
}


// ---- TRadioGroup -----------------------------------------------------------------------------

namespace {
constexpr int RadioSize = 12;     // the round box of a radio button
constexpr int ItemIndent = 8;     // from the group's left edge to the box
}  // namespace

// Clamps to -1 (nothing chosen) up to the last item; with no items count - 1 is -1, so any index
// ends as none. Choosing none leaves focusItem_ alone, so the space key still has an item to
// choose.
void TRadioGroup::SetItemIndex(int index) {
    const int count = static_cast<int>(Items.size());
    if (index < -1) index = -1;
    if (index >= count) index = count - 1;
    itemIndex_ = index;
    if (index >= 0) focusItem_ = index;
    if (native_ != 0) Platform::SetRadioChoice(native_, index);
    Invalidate();
}

// Does nothing when the native group exists or the platform has none. If creation gives 0, native_
// stays 0 and Paint goes on drawing the group itself.
void TRadioGroup::CreateNative(HWND parent) {
    if (native_ != 0 || !Platform::NativeRadioButtons()) return;
    const TColor background = Parent() != nullptr ? Parent()->Color : clBlack;
    native_ = Platform::CreateRadioGroup(parent, FirstItemId, {Left, Top, Left + Width, Top + Height}, Caption, Items,
                                         {Font.Name, Font.Height, Font.Charset}, ColorToPixel(Font.Color),
                                         ColorToPixel(background));
    // A choice made before the native group existed reached only itemIndex_, so it is passed on
    // now.
    if (native_ != 0) Platform::SetRadioChoice(native_, itemIndex_);
}

// The low 16 bits hold the button's id and the next 16 the notification. Ids run on from
// FirstItemId in item order, so FirstItemId + 2 chooses item 2. False means the message was not a
// click on one of these buttons.
bool TRadioGroup::Command(std::uintptr_t wParam) {
    const int id = static_cast<int>(wParam & 0xFFFF);
    const auto code = static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF);
    if (native_ == 0 || code != BN_CLICKED || id < FirstItemId || id >= FirstItemId + static_cast<int>(Items.size()))
        return false;
    // The system has checked the button already; the choice follows at once.
    itemIndex_ = focusItem_ = id - FirstItemId;
    return true;
}

void TRadioGroup::Focus() {
    if (native_ != 0) Platform::FocusRadioGroup(native_);
    else Invalidate();
}

// Paint and MouseDown both use these rows, so a click lands on the item seen there. With a height
// of 100, a caption of 12 and three items, a row is (100 - 12 - 4) / 3 = 28 high, and item 1 spans
// Top + 40 to Top + 68. The minimum count of 1 avoids a division by zero.
TRect TRadioGroup::ItemRect(int index) const {
    const int count = std::max(static_cast<int>(Items.size()), 1);
    const int captionHeight = TextHeightOf(Font);
    const int top = Top + captionHeight;
    const int rowHeight = (Height - captionHeight - 4) / count;
    return Rect(Left + ItemIndent, top + index * rowHeight, Left + Width - 4, top + (index + 1) * rowHeight);
}

void TRadioGroup::Paint(TCanvas* canvas) {
    if (native_ != 0) return;  // the system draws its own
    const int captionHeight = TextHeightOf(Font);
    // The frame: an etched line with the caption breaking its top edge.
    const int frameTop = Top + captionHeight / 2;
    const TRect frame = Rect(Left, frameTop, Left + Width, Top + Height);
    Bevel(canvas, frame, clBtnShadow, clBtnHighlight);
    // The same bevel one pixel further in with its colours swapped turns the two lines into a
    // groove.
    Bevel(canvas, Rect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1), clBtnHighlight, clBtnShadow);
    canvas->Font = Font;
    const int captionWidth = canvas->TextWidth(Caption);
    // Filling with the parent's colour wipes the frame behind the caption, so it must follow both
    // bevels and precede the text.
    canvas->Brush.Color = Parent() != nullptr ? Parent()->Color : clBlack;
    canvas->FillRect(Rect(Left + 8, Top, Left + 8 + captionWidth, Top + captionHeight));
    canvas->TextOut(Left + 8, Top, Caption);

    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        const TRect item = ItemRect(i);
        const int boxTop = item.Top + (item.Height() - RadioSize) / 2;
        // A round box drawn from rows: white inside, grey rim, a dark dot when chosen.
        for (int y = 0; y < RadioSize; ++y)
            for (int x = 0; x < RadioSize; ++x) {
                // Distances are doubled because the centre of a 12-pixel box lies between two
                // pixels: x from 0 to 11 gives odd dx from -11 to 11.
                const int dx = 2 * x - (RadioSize - 1), dy = 2 * y - (RadioSize - 1);
                const int d2 = dx * dx + dy * dy;
                const int r = RadioSize;
                // A corner gives 121 + 121 = 242, above 144, and is left unpainted. The pixel at x
                // 0, y 5 gives 122, which is inside the circle but above 81, so it is rim.
                if (d2 > r * r) continue;
                TColor color = d2 > (r - 3) * (r - 3) ? clBtnShadow : clWhite;
                // A dx and dy of 3 give 18, within 25, but a dx of 5 gives at least 26, so the dot
                // is 4 by 4 pixels.
                if (i == itemIndex_ && d2 <= 5 * 5) color = clBlack;
                canvas->Brush.Color = color;
                canvas->FillRect(Rect(item.Left + x, boxTop + y, item.Left + x + 1, boxTop + y + 1));
            }
        const int textX = item.Left + RadioSize + 5;
        const int textY = item.Top + (item.Height() - captionHeight) / 2;
        canvas->TextOut(textX, textY, Items[static_cast<std::size_t>(i)]);
        // The mark follows focusItem_, which can stand on an item while none is chosen.
        if (Parent() != nullptr && Parent()->FocusedControl() == this && i == focusItem_) {
            // The focus mark: a dotted frame around the text.
            const int w = canvas->TextWidth(Items[static_cast<std::size_t>(i)]);
            canvas->Brush.Color = Font.Color;
            for (int x = textX - 1; x <= textX + w; x += 2) {
                canvas->FillRect(Rect(x, textY - 1, x + 1, textY));
                canvas->FillRect(Rect(x, textY + captionHeight, x + 1, textY + captionHeight + 1));
            }
            for (int y = textY - 1; y <= textY + captionHeight; y += 2) {
                canvas->FillRect(Rect(textX - 2, y, textX - 1, y + 1));
                canvas->FillRect(Rect(textX + w + 1, y, textX + w + 2, y + 1));
            }
        }
    }
}

// The whole row counts, text and box alike. A click on the caption or frame matches no row and
// changes neither focus nor choice.
void TRadioGroup::MouseDown(int button, int x, int y) {
    if (button != 1) return;
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        const TRect r = ItemRect(i);
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
            if (Parent() != nullptr) Parent()->FocusControl(this);
            SetItemIndex(i);
            return;
        }
    }
}

// Moving wraps round: of three items, down from 2 gives 0 and up from 0 gives 2. With none chosen,
// down takes the first and up the last. True means the key was used; an empty group uses none.
bool TRadioGroup::KeyDown(std::uint16_t key, TShiftState) {
    const int count = static_cast<int>(Items.size());
    if (count == 0) return false;
    if (key == VK_DOWN || key == VK_RIGHT) {
        SetItemIndex(itemIndex_ < 0 ? 0 : (itemIndex_ + 1) % count);
        return true;
    }
    if (key == VK_UP || key == VK_LEFT) {
        SetItemIndex(itemIndex_ <= 0 ? count - 1 : itemIndex_ - 1);
        return true;
    }
    if (key == VK_SPACE) {
        SetItemIndex(focusItem_);
        return true;
    }
    return false;
}

