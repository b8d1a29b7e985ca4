// TApplication: the application object. It makes the forms (the first is the main form),
// runs the message loop with its idle event, paces waits on the monotonic clock, shows the
// hints of controls and the exception box, and frees the forms at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Classes.h"
#include "Forms.h"
#include "SysUtils.h"

class THintWindow;

class TApplication : public TComponent, public TFormHost {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    std::string GetTitle() const { return title_; }
    void SetTitle(const std::string& title);
    HWND Handle() const override { return handle_; }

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
        CreateFormFinish(form);
    }

    // Shows the main form and dispatches messages until the application is terminated.
    void Run();
    // Handles every pending message; never raises the idle event.
    void ProcessMessages();
    // Handles messages as they come, sleeping in between, until the monotonic clock reaches
    // `deadline` (microseconds, as Platform::MonotonicMicroseconds counts them); never raises
    // the idle event. The clock's difference is taken wrapping, so a wrap changes nothing.
    void ProcessMessagesUntil(std::uint64_t deadline);
    // Handles one message, or raises the idle event when there is none.
    void HandleMessage();
    void Terminate() override;
    bool Terminated = false;
    TForm* MainForm = nullptr;
    TIdleEvent OnIdle;
    bool IsMainForm(const TForm* form) const override { return form == MainForm; }
    // The form whose native window this is, or nullptr.
    TForm* FindForm(HWND handle) const;

    // The tooltip of a control: shown after the pointer rests on it for HintPause ms, hidden
    // after HintHidePause ms, when the pointer leaves it or on a click or key.
    void ActivateHint(TControl* control) override;
    void CancelHint() override;
    static constexpr std::uint32_t HintPause = 500;
    static constexpr std::uint32_t HintHidePause = 2500;

    void ShowException(const Exception& exception);
    // Shows whatever escaped a handler; nothing escapes a window procedure.
    void HandleException() override;
    // Hides each form, runs its OnDestroy and frees it: the end of the process.
    void DestroyForms();

private:
    // Loads the new form's layout, makes its window and runs its OnCreate.
    void CreateFormFinish(TForm* form);
    bool ProcessMessage();
    void Idle();
    int HintTimeout() const;  // ms until the hint's next change, -1 when none is due
    void UpdateHint();
    TControl* hintControl_ = nullptr;
    std::uint32_t hintSince_ = 0;
    bool hintShown_ = false;
    std::unique_ptr<THintWindow> hintWindow_;
    std::string title_;
    HWND handle_ = 0;
    std::vector<TForm*> forms_;
};

extern TApplication* Application;
