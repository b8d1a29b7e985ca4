// The standard controls the settings dialog is laid out with: picture, text, flat button and
// radio group. Each is drawn by its parent into the parent's composed picture and takes the
// mouse there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

// A picture; hidden ones only carry their bitmap for the program.
class TImage : public TControl {
public:
    using TControl::TControl;
    TPicture* Picture() { return &picture_; }
    void Paint(TCanvas* canvas) override;

private:
    TPicture picture_;
};

// Text in its own font and colour on its parent's colour; it takes the mouse where it lies.
class TLabel : public TControl {
public:
    using TControl::TControl;
    std::string Caption;
    TFont Font;
    void Paint(TCanvas* canvas) override;
};

// A flat button drawn by its form: raised, sunken while held, clicked when the left button is
// released over it. It never takes the focus.
class TSpeedButton : public TControl {
public:
    using TControl::TControl;
    std::string Caption;
    TFont Font;
    bool Down() const { return held_ && over_; }
    void Paint(TCanvas* canvas) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(int button, int x, int y) override;
    void MouseUp(int button, int x, int y) override;

private:
    bool held_ = false;
    bool over_ = false;
};

// A framed group of radio buttons in one column; the only control that takes the focus.
// Arrow keys and Space choose; a choice changes ItemIndex at once; -1 shows none.
class TRadioGroup : public TControl {
public:
    using TControl::TControl;
    std::string Caption;
    TFont Font;
    std::vector<std::string> Items;
    int ItemIndex() const { return itemIndex_; }
    // Clamps: below -1 gives -1, at or past the item count gives the last item.
    void SetItemIndex(int index);
    int TabOrder = 0;

    // The rectangle of item i, in form coordinates.
    TRect ItemRect(int index) const;
    bool CanFocus() const override { return true; }
    void Paint(TCanvas* canvas) override;
    void MouseDown(int button, int x, int y) override;
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    // Where the system has its own radio buttons, they stand in for the drawn ones.
    void CreateNative(HWND parent) override;
    bool Command(std::uintptr_t wParam) override;
    void Focus() override;
    HWND NativeHandle() const { return native_; }

private:
    static constexpr int FirstItemId = 100;
    int itemIndex_ = -1;
    int focusItem_ = 0;
    HWND native_ = 0;
};
