// A form's native window: its creation parameters, geometry, showing, closing, painting and
// the dispatch of its messages. Input routing and focus are in FormInput.cpp.
#include "Forms.h"

#include <algorithm>

#include "SysUtils.h"
#include "platform/Messages.h"

namespace {

// The window styles of a border: the one mapping behind both the creation parameters and
// the frame the system draws around the client area.
void WindowStylesOf(TFormBorderStyle border, std::uint32_t& style, std::uint32_t& exStyle) {
    style = WS_POPUP;
    exStyle = 0;
    switch (border) {
        case bsNone: break;
        case bsDialog:
            style |= WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
            exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case bsSingle:
        case bsSizeable: style |= WS_CAPTION | WS_SYSMENU; break;
    }
}

// The frame around the client area of a form with this border.
Platform::Rect FrameOf(TFormBorderStyle border) {
    std::uint32_t style = 0, exStyle = 0;
    WindowStylesOf(border, style, exStyle);
    return Platform::FrameInsets(style, exStyle);
}

}  // namespace

TForm::TForm(TComponent* owner, std::string layoutName)
    : TWinControl(owner), host_(dynamic_cast<TFormHost*>(owner)), layoutName_(std::move(layoutName)) {}

TForm::~TForm() { DestroyHandle(); }

const TEventHandler* TForm::PublishedHandler(const std::string& name) const {
    const auto handler = handlers_.find(name);
    return handler == handlers_.end() ? nullptr : &handler->second;
}

bool TForm::SetPublishedField(const std::string& name, TComponent* component) {
    const auto field = fields_.find(name);
    return field == fields_.end() || field->second(component);
}

// ---- creation and destruction events ----------------------------------------------------------

void TForm::HandleException() {
    if (host_ != nullptr) host_->HandleException();
}

void TForm::DoCreate() {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        HandleException();
    }
}

void TForm::BeforeDestruction() {
    Hide();
    if (!OnDestroy) return;
    try {
        OnDestroy(this);
    } catch (...) {
        HandleException();
    }
}

// ---- the native window and its geometry -------------------------------------------------------

void TForm::CreateParams(TCreateParams& params) {
    params.Caption = caption_;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    params.WndParent = host_ != nullptr ? host_->Handle() : 0;
    WindowStylesOf(BorderStyle, params.Style, params.ExStyle);
    params.Style |= WS_CLIPCHILDREN;
}

HWND TForm::Handle() {
    if (handle_ != 0) return handle_;
    TCreateParams params;
    CreateParams(params);
    Platform::WindowSpec request;
    request.Style = params.Style;
    request.ExStyle = params.ExStyle;
    request.X = params.X;
    request.Y = params.Y;
    request.Width = params.Width;
    request.Height = params.Height;
    request.Parent = params.WndParent;
    request.Caption = params.Caption;
    request.Background = ColorToPixel(Color);
    handle_ = Platform::CreateNativeWindow(request, this);
    if (handle_ == 0) throw EWindowCreateError("Error creating window");
    sizedAtDpi_ = Platform::ScreenDpi();
    canvas_.SetWindow(handle_);
    return handle_;
}

void TForm::DestroyHandle() {
    if (handle_ == 0) return;
    destroyingHandle_ = true;
    canvas_.SetWindow(0);
    Platform::DestroyNativeWindow(handle_);
    handle_ = 0;
    destroyingHandle_ = false;
}

int TForm::GetClientWidth() const {
    const Platform::Rect f = FrameOf(BorderStyle);
    return std::max(width_ - f.Left - f.Right, 0);
}

int TForm::GetClientHeight() const {
    const Platform::Rect f = FrameOf(BorderStyle);
    return std::max(height_ - f.Top - f.Bottom, 0);
}

void TForm::SetClientWidth(int width) {
    const Platform::Rect f = FrameOf(BorderStyle);
    SetWidth(width + f.Left + f.Right);
}

void TForm::SetClientHeight(int height) {
    const Platform::Rect f = FrameOf(BorderStyle);
    SetHeight(height + f.Top + f.Bottom);
}

void TForm::MoveWindowTo() {
    if (handle_ != 0) Platform::MoveNativeWindow(handle_, left_, top_, width_, height_);
}

void TForm::SetLeft(int left) { left_ = left; MoveWindowTo(); }
void TForm::SetTop(int top) { top_ = top; MoveWindowTo(); }
void TForm::SetWidth(int width) { width_ = std::max(width, 0); MoveWindowTo(); }
void TForm::SetHeight(int height) { height_ = std::max(height, 0); MoveWindowTo(); }

bool TForm::PlaceWindow(HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!Platform::PlaceWindow(Handle(), insertAfter, x, y, cx, cy, flags)) return false;
    if ((flags & SWP_NOMOVE) == 0) {
        left_ = x;
        top_ = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        width_ = std::max(cx, 0);
        height_ = std::max(cy, 0);
    }
    return true;
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (handle_ != 0) Platform::SetCaption(handle_, caption_);
}

// ---- showing, closing, painting ---------------------------------------------------------------

void TForm::Show() {
    if (Position == poScreenCenter && !visible_) {
        left_ = (Platform::ScreenWidth() - width_) / 2;
        top_ = (Platform::ScreenHeight() - height_) / 2;
        MoveWindowTo();
    }
    if (!visible_)
        for (TControl* control : controls_) control->CreateNative(Handle());
    visible_ = true;
    if (focused_ == nullptr) SelectNext();
    Platform::ShowNativeWindow(Handle(), SW_SHOWNORMAL);
    Platform::FocusWindow(handle_);
}

void TForm::Hide() {
    visible_ = false;
    if (handle_ != 0) Platform::ShowNativeWindow(handle_, SW_HIDE);
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (host_ != nullptr && host_->IsMainForm(this)) host_->Terminate();
    else if (action == caHide || action == caFree) Hide();
}

void TForm::UpdateImeMode() {
    if (handle_ != 0) Platform::SetImeMode(handle_, ImeMode);
}

void TForm::Invalidate() {
    if (handle_ != 0) Platform::InvalidateWindow(handle_);
}

void TForm::Paint() {
    // The system has already erased the window with its background, the form's colour; only
    // the part the controls lie in is composed, from the client's corner to the farthest
    // control. A form without visible controls (the saver) composes nothing, so no form costs
    // memory or time by its area: a preview host may be 32767 pixels a side.
    int width = 0, height = 0;
    for (const TControl* control : controls_) {
        if (!control->Visible) continue;
        width = std::max(width, control->Left + control->Width);
        height = std::max(height, control->Top + control->Height);
    }
    width = std::min(width, GetClientWidth());
    height = std::min(height, GetClientHeight());
    if (width <= 0 || height <= 0) return;
    // Composed at the window's scale: the controls lay out in designed pixels and the canvas
    // draws them, and their text sharp, in the device pixels the window shows.
    const int scale = Platform::WindowScale(handle_);
    TBitmap back;
    back.SetSize(width * scale, height * scale);
    back.Canvas()->SetScale(scale);
    back.Canvas()->Brush.Color = Color;
    back.Canvas()->FillRect(Rect(0, 0, width, height));
    for (TControl* control : controls_)
        if (control->Visible) control->Paint(back.Canvas());
    Platform::PresentPixels(handle_, back.Pixels(), back.GetWidth(), {0, 0, back.GetWidth(), back.GetHeight()}, 0, 0);
}

// ---- messages ---------------------------------------------------------------------------------

void TForm::ReceiveMessage(TMessage& message) {
    try {
        Dispatch(message);
    } catch (...) {
        HandleException();
    }
}

void TForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            MouseMessage(message);
            return;
        case WM_CAPTURECHANGED:
            CancelPress();
            return;
        case WM_MOUSELEAVE:
            // Gone from the window: over no control, so no hint is due any more.
            TrackPointer(nullptr);
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            KeyMessage(message);
            return;
        case WM_COMMAND:
            for (TControl* control : controls_)
                if (control->Command(message.WParam)) return;
            DefaultHandler(message);
            return;
        case WM_CLOSE:
            Close();
            return;
        case WM_SIZE:
            SystemResized(static_cast<int>(message.LParam & 0xFFFF), static_cast<int>((message.LParam >> 16) & 0xFFFF));
            DefaultHandler(message);
            return;
        case WM_PAINT:
            // The system validates (and erases with the class background) first, then the
            // form draws over it.
            DefaultHandler(message);
            Paint();
            return;
        case WM_SETFOCUS:
            UpdateImeMode();
            DefaultHandler(message);
            return;
        case WM_DESTROY:
            if (!destroyingHandle_) {
                // Someone else destroyed the window (a preview host taking its child with it):
                // nothing is left to draw into, so a main form ends the application.
                handle_ = 0;
                canvas_.SetWindow(0);
                if (host_ != nullptr && host_->IsMainForm(this)) host_->Terminate();
            }
            return;
        default:
            DefaultHandler(message);
    }
}

void TForm::SystemResized(int clientWidth, int clientHeight) {
    // The form's own size changes report the size it asked for, and change nothing here; a
    // form that does not follow imposed sizes keeps the size it set, as it always has.
    // A screen rescaled keeps its pixels but not its designed sizes: the same size at another
    // dpi is a change too.
    const int dpi = Platform::ScreenDpi();
    const bool same = clientWidth == GetClientWidth() && clientHeight == GetClientHeight() && dpi == sizedAtDpi_;
    sizedAtDpi_ = dpi;
    if (!OnResize || same) return;
    const Platform::Rect f = FrameOf(BorderStyle);
    width_ = clientWidth + f.Left + f.Right;
    height_ = clientHeight + f.Top + f.Bottom;
    if (OnResize) OnResize(this);
}

void TForm::DefaultHandler(TMessage& message) {
    if (handle_ != 0) message.Result = Platform::DefaultWindowProc(handle_, message);
}
