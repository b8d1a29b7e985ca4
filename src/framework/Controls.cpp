// The defaults every control starts from: it draws nothing, takes no keys and has no native
// window; moves and clicks go to its events.
#include "Controls.h"

TControl::TControl(TComponent* owner) : TComponent(owner), parent_(dynamic_cast<TWinControl*>(owner)) {
    if (parent_ != nullptr) parent_->controls_.push_back(this);
}

void TControl::Invalidate() {
    if (parent_ != nullptr) parent_->Invalidate();
}

void TControl::Paint(TCanvas*) {}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x - Left, y - Top);
}

void TControl::MouseDown(int, int, int) {}
void TControl::MouseUp(int, int, int) {}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

bool TControl::KeyDown(std::uint16_t, TShiftState) { return false; }
void TControl::CreateNative(HWND) {}
bool TControl::Command(std::uintptr_t) { return false; }
void TControl::Focus() { Invalidate(); }
