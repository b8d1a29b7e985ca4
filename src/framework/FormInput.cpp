// A form's input: mouse messages go to the control under the pointer (or the one the left
// button went down on), keys to the focused control first; Tab moves the focus; the pointer's
// shape and the hints follow the control under it.
#include "Forms.h"

#include <algorithm>
#include <vector>

#include "platform/Messages.h"

TControl* TForm::ControlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Visible && (*it)->Enabled && (*it)->Contains(x, y)) return *it;
    return nullptr;
}

TShiftState TForm::KeyShiftState() const {
    TShiftState shift = 0;
    if (Platform::IsKeyDown(VK_SHIFT)) shift |= ssShift;
    if (Platform::IsKeyDown(VK_CONTROL)) shift |= ssCtrl;
    if (Platform::IsKeyDown(VK_MENU)) shift |= ssAlt;
    return shift;
}

void TForm::MouseMessage(TMessage& message) {
    const int x = PointParamX(message.LParam), y = PointParamY(message.LParam);
    TShiftState shift = 0;
    if (message.WParam & MK_SHIFT) shift |= ssShift;
    if (message.WParam & MK_CONTROL) shift |= ssCtrl;
    if (message.WParam & MK_LBUTTON) shift |= ssLeft;
    if (message.WParam & MK_RBUTTON) shift |= ssRight;
    if (message.WParam & MK_MBUTTON) shift |= ssMiddle;
    TControl* control = pressed_ != nullptr ? pressed_ : ControlAt(x, y);
    switch (message.Msg) {
        case WM_MOUSEMOVE:
            TrackPointer(ControlAt(x, y));
            // The control under the pointer (or holding the press) takes the move; only the
            // bare form gets OnMouseMove. While the press holds the capture, moves come from
            // outside the window too: those are over no part of the form (but those over its
            // covers on the other monitors are).
            if (control != nullptr) control->MouseMove(shift, x, y);
            else if (OnMouseMove && InClientArea(x, y)) OnMouseMove(this, shift, x, y);
            return;
        case WM_LBUTTONDOWN:
            if (host_ != nullptr) host_->CancelHint();
            pressed_ = ControlAt(x, y);
            pressedOnForm_ = pressed_ == nullptr;
            // The release belongs to this press wherever the pointer goes meanwhile.
            if (handle_ != 0) Platform::CaptureMouse(handle_, true);
            if (pressed_ != nullptr) pressed_->MouseDown(1, x, y);
            return;
        case WM_LBUTTONUP: {
            TControl* down = pressed_;
            const bool onForm = pressedOnForm_;
            pressed_ = nullptr;
            pressedOnForm_ = false;
            // Let go before the click runs: a click may show a modal box, or close the form.
            if (handle_ != 0) Platform::CaptureMouse(handle_, false);
            if (down != nullptr) {
                down->MouseUp(1, x, y);
                if (down->Contains(x, y)) down->Click();
            } else if (onForm && InClientArea(x, y)) {
                if (OnClick) OnClick(this);
            }
            return;
        }
        default:
            return;  // right and middle buttons mean nothing here
    }
}

bool TForm::InClientArea(int x, int y) const {
    // The other monitors' covers are the full-screen window's too: a move or a click there is
    // one on the window.
    return (x >= 0 && y >= 0 && x < GetClientWidth() && y < GetClientHeight()) ||
           (handle_ != 0 && Platform::OnCovers(handle_, x, y));
}

void TForm::CancelPress() {
    // The system took the capture away (another window captured, or this one lost the
    // activation): the press ends where it is, with no click, and its button comes up.
    TControl* down = pressed_;
    pressed_ = nullptr;
    pressedOnForm_ = false;
    if (down != nullptr) down->MouseUp(1, -1, -1);
}

void TForm::TrackPointer(TControl* control) {
    const TCursor wanted = control != nullptr ? control->Cursor : crDefault;
    if (wanted != shownCursor_ && handle_ != 0) {
        Platform::SetPointerShape(handle_, wanted == crHandPoint ? 1 : 0);
        shownCursor_ = wanted;
    }
    TControl* hinted = control != nullptr && control->ShowHint && !control->Hint.empty() ? control : nullptr;
    if (hinted != hintControl_ && host_ != nullptr) {
        hintControl_ = hinted;
        if (hinted != nullptr) host_->ActivateHint(hinted);
        else host_->CancelHint();
    }
}

void TForm::KeyMessage(TMessage& message) {
    if (host_ != nullptr) host_->CancelHint();
    auto key = static_cast<std::uint16_t>(message.WParam);
    const TShiftState shift = KeyShiftState();
    // A plain Tab belongs to focus navigation, never to the key handlers.
    if (message.Msg == WM_KEYDOWN && key == VK_TAB && !(shift & (ssAlt | ssCtrl))) {
        SelectNext();
        return;
    }
    if (focused_ != nullptr && focused_->KeyDown(key, shift)) return;
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (message.Msg == WM_SYSKEYDOWN && key != 0) DefaultHandler(message);
}

void TForm::FocusControl(TControl* control) {
    if (control != nullptr && !control->CanFocus()) return;
    focused_ = control;
    if (control != nullptr) control->Focus();
    Invalidate();
}

void TForm::SelectNext() {
    std::vector<TControl*> focusable;
    for (TControl* c : controls_)
        if (c->Visible && c->Enabled && c->CanFocus()) focusable.push_back(c);
    if (focusable.empty()) return;
    auto it = std::find(focusable.begin(), focusable.end(), focused_);
    FocusControl((it == focusable.end() || ++it == focusable.end()) ? focusable.front() : *it);
}
