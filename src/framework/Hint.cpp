// The hint pop-up: pale yellow with a thin dark frame, the text in the form's font, placed
// below the pointer and kept on the screen.
#include "Hint.h"

#include <algorithm>

#include "platform/Messages.h"

namespace {
// TColor keeps red in the low byte, so this is red FF, green FF, blue E1, and ColorToPixel turns
// it into 0xFFFFE1.
constexpr TColor clInfoBk = 0xE1FFFF;  // the classic tooltip yellow
constexpr int Padding = 3;
constexpr int BelowPointer = 20;
}  // namespace

THintWindow::THintWindow(Platform::Handle owner, const std::string& text, const TFont& font, int cursorX,
                         int cursorY, std::function<void()> touched)
    : text_(text), touched_(std::move(touched)), font_(font) {
    font_.Color = clBlack;
    TBitmap measure;
    // The bitmap stays empty: TextWidth renders to a null buffer and needs only the font, at scale
    // 1.
    measure.Canvas()->Font = font_;
    const int textHeight = font_.Height < 0 ? -font_.Height : font_.Height;
    // Padding and a one-pixel frame on both sides: text 50 wide gives 50 + 6 + 2 = 58.
    width_ = measure.Canvas()->TextWidth(text_) + 2 * Padding + 2;
    height_ = textHeight + 2 * Padding + 2;
    // The inner max keeps the upper bound from dropping below 0 for a hint wider than the screen,
    // which std::clamp does not allow.
    const int x = std::clamp(cursorX, 0, std::max(Platform::ScreenWidth() - width_, 0));
    int y = cursorY + BelowPointer;
    // No room below, so it goes above the pointer with a gap of 2; the max further down stops it
    // leaving the top.
    if (y + height_ > Platform::ScreenHeight()) y = cursorY - height_ - 2;
    Platform::WindowSpec request;
    request.Style = WS_POPUP;
    request.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    request.X = x;
    request.Y = std::max(y, 0);
    request.Width = width_;
    request.Height = height_;
    request.Parent = owner;
    request.Background = ColorToPixel(clInfoBk);
    handle_ = Platform::CreateNativeWindow(request, this);
    if (handle_ != 0) Platform::ShowNativeWindow(handle_, SW_SHOWNOACTIVATE);
}

THintWindow::~THintWindow() {
    if (handle_ != 0) Platform::DestroyNativeWindow(handle_);
}

void THintWindow::ReceiveMessage(Platform::Message& message) {
    if (message.Msg == WM_DESTROY) {
        // Cleared so that the destructor does not destroy the window a second time.
        handle_ = 0;
        return;
    }
    if (message.Msg >= WM_MOUSEMOVE && message.Msg <= WM_MBUTTONUP) {
        Platform::ShowNativeWindow(handle_, SW_HIDE);
        if (touched_) touched_();
        return;
    }
    message.Result = Platform::DefaultWindowProc(handle_, message);
    if (message.Msg == WM_PAINT) Paint();
}

void THintWindow::Paint() {
    // Composed at the window's scale, as a form is (TForm::Paint).
    const int scale = Platform::WindowScale(handle_);
    TBitmap picture;
    // The bitmap is sized in device pixels, while the drawing calls below take designed ones: 58
    // wide at scale 2 is 116.
    picture.SetSize(width_ * scale, height_ * scale);
    picture.Canvas()->SetScale(scale);
    picture.Canvas()->Brush.Color = clBlack;
    picture.Canvas()->FillRect(Rect(0, 0, width_, height_));
    picture.Canvas()->Brush.Color = clInfoBk;
    // Inset by one designed pixel, which leaves the black fill showing as the frame.
    picture.Canvas()->FillRect(Rect(1, 1, width_ - 1, height_ - 1));
    picture.Canvas()->Font = font_;
    picture.Canvas()->TextOut(1 + Padding, 1 + Padding, text_);
    Platform::PresentPixels(handle_, picture.Pixels(), picture.GetWidth(),
                            {0, 0, picture.GetWidth(), picture.GetHeight()}, 0, 0);
}
