// Components, forms and the application object: creation from layouts, message dispatch,
// mouse and keyboard routing, closing, the message loop and the end of the process.
#include "Forms.h"

#include <algorithm>

#include "Controls.h"
#include "Hint.h"
#include "ImgList.h"

TApplication* Application = nullptr;

// ---- components ----------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    while (!components_.empty()) delete components_.back();  // each removes itself
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::SetProperty(const std::string& name, const LayoutValue&) {
    throw Exception("Form layout: " + Name + " has no property " + name);
}

void TComponent::SetEvent(const std::string& name, const TEventHandler&) {
    throw Exception("Form layout: " + Name + " has no event " + name);
}

// ---- controls ------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
    if (auto* form = dynamic_cast<TForm*>(owner)) form->AddControl(this);
}

TForm* TControl::Form() const { return dynamic_cast<TForm*>(Owner()); }

void TControl::Invalidate() {
    if (TForm* form = Form()) form->Invalidate();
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

void TControl::SetProperty(const std::string& name, const LayoutValue& value) {
    if (name == "Left") Left = value.Integer();
    else if (name == "Top") Top = value.Integer();
    else if (name == "Width") Width = value.Integer();
    else if (name == "Height") Height = value.Integer();
    else if (name == "Visible") Visible = value.Boolean();
    else if (name == "Enabled") Enabled = value.Boolean();
    else if (name == "Hint") Hint = value.Text();
    else if (name == "ShowHint") ShowHint = value.Boolean();
    else if (name == "ParentShowHint") value.Boolean();  // hints are per control here
    else if (name == "Cursor") {
        if (value.Identifier() == "crHandPoint") Cursor = crHandPoint;
        else if (value.Identifier() == "crDefault") Cursor = crDefault;
        else throw Exception("Form layout: unknown cursor " + value.Identifier());
    } else TComponent::SetProperty(name, value);
}

void TControl::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnClick" && std::holds_alternative<TNotifyEvent>(handler))
        OnClick = std::get<TNotifyEvent>(handler);
    else if (name == "OnMouseMove" && std::holds_alternative<TMouseMoveEvent>(handler))
        OnMouseMove = std::get<TMouseMoveEvent>(handler);
    else TComponent::SetEvent(name, handler);
}

// ---- forms: creation -----------------------------------------------------------------------

namespace {

TComponent* MakeComponent(const std::string& className, TComponent* owner) {
    if (className == "TImage") return new TImage(owner);
    if (className == "TImageList") return new TImageList(owner);
    if (className == "TLabel") return new TLabel(owner);
    if (className == "TSpeedButton") return new TSpeedButton(owner);
    if (className == "TRadioGroup") return new TRadioGroup(owner);
    throw Exception("Form layout: unknown class " + className);
}

TColor ColorValue(const LayoutValue& value) {
    if (value.kind == LayoutValue::Kind::Number) return static_cast<TColor>(value.Integer());
    const std::string& name = value.Identifier();
    if (name == "clBlack") return clBlack;
    if (name == "clWhite") return clWhite;
    if (name == "clWindowText") return clWindowText;
    if (name == "clBtnFace") return clBtnFace;
    throw Exception("Form layout: unknown colour " + name);
}

int CharsetValue(const LayoutValue& value) {
    if (value.kind == LayoutValue::Kind::Number) return value.Integer();
    if (value.Identifier() == "SHIFTJIS_CHARSET") return SHIFTJIS_CHARSET;
    if (value.Identifier() == "DEFAULT_CHARSET") return DEFAULT_CHARSET;
    throw Exception("Form layout: unknown character set " + value.Identifier());
}

}  // namespace

bool ApplyFontProperty(TFont& font, const std::string& name, const LayoutValue& value) {
    if (name == "Font.Name") font.Name = value.Text();
    else if (name == "Font.Height") font.Height = value.Integer();
    else if (name == "Font.Charset") font.Charset = CharsetValue(value);
    else if (name == "Font.Color") font.Color = ColorValue(value);
    else if (name == "Font.Style") value.Identifier();  // only the plain style is used
    else return false;
    return true;
}

TColor LayoutColor(const LayoutValue& value) { return ColorValue(value); }

TForm::TForm(TComponent* owner, std::string layoutName)
    : TComponent(owner), layoutName_(std::move(layoutName)), canvas_(this) {}

TForm::~TForm() { DestroyHandle(); }

void TForm::LoadLayout() {
    const std::string resource = layoutName_ + ".layout";
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!Platform::GetResource(resource.c_str(), data, size))
        throw Exception("Resource " + resource + " not found");
    const LayoutObject root = ParseLayout(std::string(reinterpret_cast<const char*>(data), size));
    if (root.Name != layoutName_) throw Exception("Form layout: " + resource + " describes " + root.Name);
    Name = root.Name;
    Construct(root, nullptr);
}

void TForm::Construct(const LayoutObject& object, TComponent* component) {
    TComponent* target = component == nullptr ? static_cast<TComponent*>(this) : component;
    for (const auto& [name, value] : object.Properties) {
        if (name.rfind("On", 0) == 0 && value.kind == LayoutValue::Kind::Identifier) {
            const auto handler = handlers_.find(value.Identifier());
            if (handler == handlers_.end())
                throw Exception("Form layout: no handler " + value.Identifier());
            target->SetEvent(name, handler->second);
        } else {
            target->SetProperty(name, value);
        }
    }
    for (const LayoutObject& child : object.Children) {
        TComponent* made = MakeComponent(child.ClassName, this);
        made->Name = child.Name;
        const auto field = fields_.find(child.Name);
        if (field != fields_.end()) field->second(made);
        Construct(child, made);
    }
}

void TForm::SetProperty(const std::string& name, const LayoutValue& value) {
    if (ApplyFontProperty(Font, name, value)) return;
    if (name == "BorderStyle") {
        const std::string& style = value.Identifier();
        if (style == "bsNone") BorderStyle = bsNone;
        else if (style == "bsDialog") BorderStyle = bsDialog;
        else if (style == "bsSingle") BorderStyle = bsSingle;
        else if (style == "bsSizeable") BorderStyle = bsSizeable;
        else throw Exception("Form layout: unknown border style " + style);
    } else if (name == "Color") Color = ColorValue(value);
    else if (name == "Caption") SetCaption(value.Text());
    else if (name == "Left") SetLeft(value.Integer());
    else if (name == "Top") SetTop(value.Integer());
    else if (name == "Width") SetWidth(value.Integer());
    else if (name == "Height") SetHeight(value.Integer());
    else if (name == "ClientWidth") SetClientWidth(value.Integer());
    else if (name == "ClientHeight") SetClientHeight(value.Integer());
    else if (name == "Position") {
        const std::string& position = value.Identifier();
        if (position == "poScreenCenter") Position = poScreenCenter;
        else if (position == "poDesigned") Position = poDesigned;
        else throw Exception("Form layout: unknown position " + position);
    } else if (name == "Visible") {
        if (value.Boolean()) throw Exception("Form layout: forms are shown by the application");
    }
    // Forms are never rescaled, so their design density has no effect.
    else if (name == "Scaled" || name == "PixelsPerInch" || name == "TextHeight") (void)value;
    else TComponent::SetProperty(name, value);
}

void TForm::SetEvent(const std::string& name, const TEventHandler& handler) {
    auto set = [&](auto& event) {
        using Event = std::decay_t<decltype(event)>;
        if (!std::holds_alternative<Event>(handler))
            throw Exception("Form layout: handler of the wrong kind for " + name);
        event = std::get<Event>(handler);
    };
    if (name == "OnCreate") set(OnCreate);
    else if (name == "OnClick") set(OnClick);
    else if (name == "OnKeyDown") set(OnKeyDown);
    else if (name == "OnMouseMove") set(OnMouseMove);
    else if (name == "OnClose") set(OnClose);
    else if (name == "OnDestroy") set(OnDestroy);
    else TComponent::SetEvent(name, handler);
}

void TForm::DoCreate() {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::BeforeDestruction() {
    Hide();
    if (!OnDestroy) return;
    try {
        OnDestroy(this);
    } catch (...) {
        Application->HandleException();
    }
}

// ---- forms: geometry and the native window ---------------------------------------------------

void TForm::CreateParams(TCreateParams& params) {
    params.Caption = caption_;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    params.WndParent = Application != nullptr ? Application->Handle() : 0;
    params.Style = WS_CLIPCHILDREN;
    switch (BorderStyle) {
        case bsNone: params.Style |= WS_POPUP; break;
        case bsDialog:
            params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
            params.ExStyle |= WS_EX_DLGMODALFRAME;
            break;
        case bsSingle:
        case bsSizeable: params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU; break;
    }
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
    if (handle_ == 0) throw Exception("Error creating window");
    return handle_;
}

void TForm::DestroyHandle() {
    if (handle_ == 0) return;
    destroyingHandle_ = true;
    Platform::DestroyNativeWindow(handle_);
    handle_ = 0;
    destroyingHandle_ = false;
}

namespace {

// The frame the system puts around the client area of a form with this border.
Platform::Rect FrameOf(TFormBorderStyle style) {
    if (style == bsNone) return {};
    std::uint32_t windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    std::uint32_t exStyle = 0;
    if (style == bsDialog) {
        windowStyle |= WS_DLGFRAME;
        exStyle = WS_EX_DLGMODALFRAME;
    }
    return Platform::FrameInsets(windowStyle, exStyle);
}

}  // namespace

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

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (handle_ != 0) Platform::SetCaption(handle_, caption_);
}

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
    if (Application != nullptr && Application->MainForm == this) Application->Terminate();
    else if (action == caHide || action == caFree) Hide();
}

void TForm::UpdateImeMode() {
    if (handle_ != 0) Platform::SetImeMode(handle_, ImeMode);
}

void TForm::Invalidate() {
    if (handle_ != 0) Platform::InvalidateWindow(handle_);
}

void TForm::Paint() {
    const int width = GetClientWidth(), height = GetClientHeight();
    if (width <= 0 || height <= 0) return;
    TBitmap back;
    back.SetSize(width, height);
    back.Canvas()->Brush.Color = Color;
    back.Canvas()->FillRect(Rect(0, 0, width, height));
    for (TControl* control : controls_)
        if (control->Visible) control->Paint(back.Canvas());
    Platform::PresentPixels(handle_, back.Pixels(), width, {0, 0, width, height}, 0, 0);
}

// ---- forms: messages -----------------------------------------------------------------------

void TForm::ReceiveMessage(TMessage& message) {
    try {
        Dispatch(message);
    } catch (...) {
        Application->HandleException();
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
                if (Application != nullptr && Application->MainForm == this) Application->Terminate();
            }
            return;
        default:
            DefaultHandler(message);
    }
}

void TForm::DefaultHandler(TMessage& message) {
    if (handle_ != 0) message.Result = Platform::DefaultWindowProc(handle_, message);
}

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
            // The control under the pointer takes the move; only bare form gets OnMouseMove.
            if (control != nullptr) control->MouseMove(shift, x, y);
            else if (OnMouseMove) OnMouseMove(this, shift, x, y);
            return;
        case WM_LBUTTONDOWN:
            if (Application != nullptr) Application->CancelHint();
            pressed_ = ControlAt(x, y);
            pressedOnForm_ = pressed_ == nullptr;
            if (pressed_ != nullptr) pressed_->MouseDown(1, x, y);
            return;
        case WM_LBUTTONUP: {
            TControl* down = pressed_;
            const bool onForm = pressedOnForm_;
            pressed_ = nullptr;
            pressedOnForm_ = false;
            if (down != nullptr) {
                down->MouseUp(1, x, y);
                if (down->Contains(x, y)) down->Click();
            } else if (onForm && x >= 0 && y >= 0 && x < GetClientWidth() && y < GetClientHeight()) {
                if (OnClick) OnClick(this);
            }
            return;
        }
        default:
            return;  // right and middle buttons mean nothing here
    }
}

void TForm::TrackPointer(TControl* control) {
    const TCursor wanted = control != nullptr ? control->Cursor : crDefault;
    if (wanted != shownCursor_ && handle_ != 0) {
        Platform::SetPointerShape(handle_, wanted == crHandPoint ? 1 : 0);
        shownCursor_ = wanted;
    }
    TControl* hinted = control != nullptr && control->ShowHint && !control->Hint.empty() ? control : nullptr;
    if (hinted != hintControl_ && Application != nullptr) {
        hintControl_ = hinted;
        if (hinted != nullptr) Application->ActivateHint(hinted);
        else Application->CancelHint();
    }
}

void TForm::KeyMessage(TMessage& message) {
    if (Application != nullptr) Application->CancelHint();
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

// ---- the application -----------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) { handle_ = Platform::CreateAppWindow(""); }

TApplication::~TApplication() {
    hintWindow_.reset();
    DestroyForms();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_ != 0) Platform::SetCaption(handle_, title_);
}

void TApplication::Run() {
    if (MainForm != nullptr) MainForm->Show();
    while (!Terminated) HandleMessage();
}

bool TApplication::ProcessMessage() {
    bool quit = false;
    const bool handled = Platform::ProcessOneMessage(quit);
    if (quit) Terminated = true;
    return handled;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage() {
    if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
    bool done = true;
    if (OnIdle) {
        try {
            OnIdle(this, done);
        } catch (...) {
            HandleException();
        }
    }
    if (done && !Terminated) {
        Platform::WaitForMessage(HintTimeout());
        UpdateHint();
    }
}

void TApplication::ActivateHint(TControl* control) {
    CancelHint();
    hintControl_ = control;
    hintSince_ = Platform::TickCount();
}

void TApplication::CancelHint() {
    hintControl_ = nullptr;
    hintShown_ = false;
    hintWindow_.reset();
}

int TApplication::HintTimeout() const {
    if (hintControl_ == nullptr) return -1;
    const std::uint32_t elapsed = Platform::TickCount() - hintSince_;
    const std::uint32_t due = hintShown_ ? HintPause + HintHidePause : HintPause;
    return elapsed >= due ? 0 : static_cast<int>(due - elapsed);
}

void TApplication::UpdateHint() {
    if (hintControl_ == nullptr || HintTimeout() != 0) return;
    if (hintShown_) {
        CancelHint();
        return;
    }
    hintShown_ = true;
    Platform::Point cursor;
    Platform::CursorPos(cursor);
    TForm* form = hintControl_->Form();
    hintWindow_ = std::make_unique<THintWindow>(form != nullptr ? form->Handle() : handle_, hintControl_->Hint,
                                                form != nullptr ? form->Font : TFont(), cursor.X, cursor.Y,
                                                [this] { hintSince_ = Platform::TickCount() - HintPause - HintHidePause; });
}

void TApplication::WaitForMessage(int timeoutMs) { Platform::WaitForMessage(timeoutMs); }

void TApplication::Terminate() { Platform::PostQuit(0); }

void TApplication::ShowException(const Exception& exception) {
    Platform::ShowMessageBox(handle_, exception.Message, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(e.what()));
    }
}

void TApplication::DestroyForms() {
    CancelHint();
    // The main form goes last, as it was made first.
    while (!forms_.empty()) {
        TForm* form = forms_.back();
        forms_.pop_back();
        form->BeforeDestruction();
        delete form;
    }
}

int Platform::ApplicationMain() {
    Application = new TApplication();
    int exitCode = 0;
    try {
        exitCode = ProgramMain();
    } catch (...) {
        delete Application;
        Application = nullptr;
        throw;
    }
    delete Application;
    Application = nullptr;
    return exitCode;
}
