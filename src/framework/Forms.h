// The application object, components, controls and forms: the class library the program is
// written against. One message model (Windows' record and numbers) on every backend, so the
// rules of dispatch, input, closing and destruction are written once, here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Graphics.h"
#include "Layout.h"
#include "SysUtils.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

using TMessage = Platform::Message;
using HWND = Platform::Handle;

class TObject {
public:
    virtual ~TObject() = default;
};

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter };
enum TCursor { crDefault, crHandPoint };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TEventHandler = std::variant<TNotifyEvent, TKeyEvent, TMouseMoveEvent, TCloseEvent>;

// Owns the components made for it and frees them with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    TComponent* Owner() const { return owner_; }

    // Layout properties and events; an unknown name raises, so a layout typo is never silent.
    virtual void SetProperty(const std::string& name, const LayoutValue& value);
    virtual void SetEvent(const std::string& name, const TEventHandler& handler);

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

class TForm;

// A control without a window of its own, drawn by its form and hit by the mouse there.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);

    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    TCursor Cursor = crDefault;
    std::string Hint;
    bool ShowHint = false;
    TForm* Form() const;

    bool Contains(int x, int y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
    void Invalidate();

    virtual void Paint(TCanvas* canvas);
    virtual bool CanFocus() const { return false; }
    // Mouse input in client coordinates of the form.
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseDown(int button, int x, int y);
    virtual void MouseUp(int button, int x, int y);
    virtual void Click();
    // Keys for the focused control; true when the key was used.
    virtual bool KeyDown(std::uint16_t key, TShiftState shift);
    // Makes the control's native window where it has one; called when its form is shown.
    virtual void CreateNative(HWND parent);
    // A WM_COMMAND from a native child; true when it was this control's.
    virtual bool Command(std::uintptr_t wParam);
    virtual void Focus();

    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

    void SetProperty(const std::string& name, const LayoutValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
};

// The parameters a form's native window is created with.
struct TCreateParams {
    std::string Caption;
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = 0;
};

class TForm : public TComponent, private Platform::MessageTarget {
public:
    // layoutName names the form's layout resource ("SaverForm" loads SaverForm.layout).
    TForm(TComponent* owner, std::string layoutName);
    ~TForm() override;

    // ---- properties
    TFormBorderStyle BorderStyle = bsSizeable;
    TColor Color = clBtnFace;
    TPosition Position = poDesigned;
    TFont Font;
    int ImeMode = 3;  // the input method's default mode; 0 switches it off
    std::string GetCaption() const { return caption_; }
    void SetCaption(const std::string& caption);

    int GetLeft() const { return left_; }
    int GetTop() const { return top_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    int GetClientWidth() const;
    int GetClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    bool Visible() const { return visible_; }

    // The native window, created on first use with the parameters of CreateParams.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    TCanvas* Canvas() { return &canvas_; }

    void Show();
    void Hide();
    // Runs OnClose; unless the action is caNone, closing the main form ends the application.
    void Close();
    // Applies the input-method mode to the window now (the platform applies it on focus too).
    void UpdateImeMode();
    void Invalidate();

    // Every message for the window passes through here; the base is the form's standard
    // handling, ending in the system's own (DefaultHandler).
    virtual void Dispatch(TMessage& message);

    // ---- events
    TNotifyEvent OnCreate;
    TNotifyEvent OnClick;
    TKeyEvent OnKeyDown;
    TMouseMoveEvent OnMouseMove;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

    const std::vector<TControl*>& Controls() const { return controls_; }
    TControl* FocusedControl() const { return focused_; }
    void FocusControl(TControl* control);
    void AddControl(TControl* control) { controls_.push_back(control); }

    void SetProperty(const std::string& name, const LayoutValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

protected:
    virtual void CreateParams(TCreateParams& params);
    void DefaultHandler(TMessage& message);
    virtual void Paint();

    // A derived form names its handlers and component fields, so its layout can wire them.
    template <class T> void Publish(const std::string& name, void (T::*method)(TObject*)) {
        handlers_[name] = TNotifyEvent([this, method](TObject* s) { (static_cast<T*>(this)->*method)(s); });
    }
    template <class T> void Publish(const std::string& name, void (T::*method)(TObject*, std::uint16_t&, TShiftState)) {
        handlers_[name] = TKeyEvent([this, method](TObject* s, std::uint16_t& k, TShiftState sh) { (static_cast<T*>(this)->*method)(s, k, sh); });
    }
    template <class T> void Publish(const std::string& name, void (T::*method)(TObject*, TShiftState, int, int)) {
        handlers_[name] = TMouseMoveEvent([this, method](TObject* s, TShiftState sh, int x, int y) { (static_cast<T*>(this)->*method)(s, sh, x, y); });
    }
    template <class T> void Publish(const std::string& name, void (T::*method)(TObject*, TCloseAction&)) {
        handlers_[name] = TCloseEvent([this, method](TObject* s, TCloseAction& a) { (static_cast<T*>(this)->*method)(s, a); });
    }
    template <class C> void PublishField(const std::string& name, C*& field) {
        fields_[name] = [&field](TComponent* component) {
            field = dynamic_cast<C*>(component);
            if (field == nullptr) throw Exception("Form layout: " + std::string("wrong class for a field"));
        };
    }

private:
    friend class TApplication;
    void ReceiveMessage(TMessage& message) override;
    void LoadLayout();
    void Construct(const LayoutObject& object, TComponent* owner);
    void DoCreate();
    void BeforeDestruction();
    void DestroyHandle();
    void MoveWindowTo();
    TControl* ControlAt(int x, int y) const;
    void MouseMessage(TMessage& message);
    void KeyMessage(TMessage& message);
    void SelectNext();
    TShiftState KeyShiftState() const;
    void TrackPointer(TControl* control);

    std::string layoutName_;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    HWND handle_ = 0;
    bool destroyingHandle_ = false;
    TCanvas canvas_;
    std::vector<TControl*> controls_;
    TControl* focused_ = nullptr;
    TControl* pressed_ = nullptr;   // where the left button went down (a control or none)
    bool pressedOnForm_ = false;
    TCursor shownCursor_ = crDefault;
    TControl* hintControl_ = nullptr;  // the control whose hint is due or shown
    std::map<std::string, TEventHandler> handlers_;
    std::map<std::string, std::function<void(TComponent*)>> fields_;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    std::string GetTitle() const { return title_; }
    void SetTitle(const std::string& title);
    HWND Handle() const { return handle_; }

    // Creates a form of class T. `reference` names the new form before its constructor runs,
    // so its creation handler can reach it; the first form becomes the main form.
    template <class T> void CreateForm(T*& reference) {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = new (memory) T(this);
        } catch (...) {
            ::operator delete(memory);
            reference = nullptr;
            throw;
        }
        forms_.push_back(form);
        form->LoadLayout();
        form->Handle();
        form->DoCreate();
        if (MainForm == nullptr) MainForm = form;
    }

    // Shows the main form and dispatches messages until the application is terminated.
    void Run();
    // Handles every pending message; never raises the idle event.
    void ProcessMessages();
    // Handles one message, or raises the idle event when there is none.
    void HandleMessage();
    // Sleeps until a message arrives or timeoutMs passes.
    void WaitForMessage(int timeoutMs);
    void Terminate();
    bool Terminated = false;
    TForm* MainForm = nullptr;
    TIdleEvent OnIdle;

    // The tooltip of a control: shown after the pointer rests on it for HintPause ms, hidden
    // after HintHidePause ms, when the pointer leaves it or on a click or key.
    void ActivateHint(TControl* control);
    void CancelHint();
    static constexpr std::uint32_t HintPause = 500;
    static constexpr std::uint32_t HintHidePause = 2500;

    void ShowException(const Exception& exception);
    // Shows whatever escaped a handler; nothing escapes a window procedure.
    void HandleException();
    // Hides each form, runs its OnDestroy and frees it: the end of the process.
    void DestroyForms();

private:
    bool ProcessMessage();
    void Idle();
    int HintTimeout() const;  // ms until the hint's next change, -1 when none is due
    void UpdateHint();
    TControl* hintControl_ = nullptr;
    std::uint32_t hintSince_ = 0;
    bool hintShown_ = false;
    std::unique_ptr<class THintWindow> hintWindow_;
    std::string title_;
    HWND handle_ = 0;
    std::vector<TForm*> forms_;
};

extern TApplication* Application;

// The program's own entry point, called by the application's start-up.
int ProgramMain();
