// TControl, the base of the dialog's controls, and TWinControl, the window they lie in.
// A control has no window of its own: its parent draws it into the parent's composed picture
// and hands it the mouse and keys; a control only knows its parent through TWinControl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

enum TCursor { crDefault, crHandPoint };

class TWinControl;

class TControl : public TComponent {
public:
    // A control owned by a TWinControl lies in it.
    explicit TControl(TComponent* owner);

    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    TCursor Cursor = crDefault;
    std::string Hint;
    bool ShowHint = false;
    TWinControl* Parent() const { return parent_; }

    bool Contains(int x, int y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
    void Invalidate();

    virtual void Paint(TCanvas* canvas);
    virtual bool CanFocus() const { return false; }
    // Mouse input in client coordinates of the parent.
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseDown(int button, int x, int y);
    virtual void MouseUp(int button, int x, int y);
    virtual void Click();
    // Keys for the focused control; true when the key was used.
    virtual bool KeyDown(std::uint16_t key, TShiftState shift);
    // Makes the control's native window where it has one; called when its parent is shown.
    virtual void CreateNative(HWND parent);
    // A WM_COMMAND from a native child; true when it was this control's.
    virtual bool Command(std::uintptr_t wParam);
    virtual void Focus();

    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

private:
    TWinControl* parent_ = nullptr;
};

// What a control needs of the window it lies in. TForm is the only one here.
class TWinControl : public TComponent {
public:
    using TComponent::TComponent;

    TColor Color = clBtnFace;
    TFont Font;

    // The native window, created on first use.
    virtual HWND Handle() = 0;
    // Asks for the whole window to be drawn again.
    virtual void Invalidate() = 0;
    TControl* FocusedControl() const { return focused_; }
    // Gives the keyboard focus to a control that can take it (nullptr: to none).
    virtual void FocusControl(TControl* control) = 0;

protected:
    std::vector<TControl*> controls_;  // in creation order: the order of drawing and tabbing
    TControl* focused_ = nullptr;

private:
    friend class TControl;  // a new control adds itself
};
