// TForm: a window of the program's own, with its controls, its creation parameters, the one
// message model's dispatch, its events, closing and destruction order, sizes and canvas. A
// form reaches the application that made it only through TFormHost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "platform/Platform.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter };

// The system made no native window for a form (for a child, the parent may refuse it or be
// gone already).
class EWindowCreateError : public Exception {
public:
    using Exception::Exception;
};

// The parameters a form's native window is created with.
struct TCreateParams {
    std::string Caption;
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = 0;
};

class TForm;

// What a form asks of the application that made it (its owner). TApplication implements
// it, so forms never name the application.
class TFormHost {
public:
    virtual HWND Handle() const = 0;  // the owner of every form's window
    virtual bool IsMainForm(const TForm* form) const = 0;
    virtual void Terminate() = 0;
    // Shows what escaped a handler; called inside a catch block.
    virtual void HandleException() = 0;
    // The pointer came to rest on a control with a hint, or left it.
    virtual void ActivateHint(TControl* control) = 0;
    virtual void CancelHint() = 0;

protected:
    ~TFormHost() = default;
};

class TForm : public TWinControl, private Platform::MessageTarget {
public:
    // layoutName names the form's layout resource ("SaverForm" loads SaverForm.layout).
    TForm(TComponent* owner, std::string layoutName);
    ~TForm() override;
    const std::string& LayoutName() const { return layoutName_; }

    // ---- properties
    TFormBorderStyle BorderStyle = bsSizeable;
    TPosition Position = poDesigned;
    int ImeMode = 3;  // the input method's default mode; 0 switches it off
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
    // Places the window as the system's SetWindowPos does (SWP_NOMOVE and SWP_NOSIZE keep
    // the place or the size; insertAfter orders it) and keeps the form's bounds in step, so a
    // later change of one of them does not move the window back.
    bool PlaceWindow(HWND insertAfter, int x, int y, int cx, int cy, unsigned flags);

    // The native window, created on first use with the parameters of CreateParams.
    HWND Handle() override;
    TCanvas* Canvas() { return &canvas_; }

    void Show();
    void Hide();
    // Runs OnClose; unless the action is caNone, closing the main form ends the application.
    void Close();
    // Applies the input-method mode to the window now (the platform applies it on focus too).
    void UpdateImeMode();
    void Invalidate() override;
    void FocusControl(TControl* control) override;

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
    // The system gave the window a client size other than the one the form asked for (a host
    // resized it, a compositor configured it); the form's size is the new one by then.
    TNotifyEvent OnResize;

    // ---- what the layout wires: the handlers and fields the form published
    const TEventHandler* PublishedHandler(const std::string& name) const;
    // Stores a component in the field published under its name, if there is one; false when
    // the field is of another class.
    bool SetPublishedField(const std::string& name, TComponent* component);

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
            return field != nullptr;
        };
    }

private:
    friend class TApplication;  // runs the creation and destruction events
    void ReceiveMessage(TMessage& message) override;
    void HandleException();
    void DoCreate();
    void BeforeDestruction();
    void DestroyHandle();
    void MoveWindowTo();
    // WM_SIZE: takes a client size the system imposed and tells OnResize.
    void SystemResized(int clientWidth, int clientHeight);

    // ---- input routing and focus (FormInput.cpp)
    TControl* ControlAt(int x, int y) const;
    void MouseMessage(TMessage& message);
    bool InClientArea(int x, int y) const;
    void CancelPress();
    void KeyMessage(TMessage& message);
    void SelectNext();
    TShiftState KeyShiftState() const;
    void TrackPointer(TControl* control);

    TFormHost* host_;  // the application that made the form; nullptr for a form of its own
    std::string layoutName_;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int sizedAtDpi_ = 0;  // the screen's dpi when the system last gave a size (or at creation)
    bool visible_ = false;
    HWND handle_ = 0;
    bool destroyingHandle_ = false;
    TCanvas canvas_;
    TControl* pressed_ = nullptr;   // where the left button went down (a control or none)
    bool pressedOnForm_ = false;
    TCursor shownCursor_ = crDefault;
    TControl* hintControl_ = nullptr;  // the control whose hint is due or shown
    std::map<std::string, TEventHandler> handlers_;
    std::map<std::string, std::function<bool(TComponent*)>> fields_;
};
