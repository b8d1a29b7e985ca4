// The application object: form creation, the message loop and its idle event, paced waits,
// hints, the exception box and the end of the forms.
#include "Application.h"

#include <exception>

#include "FormReader.h"
#include "Hint.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) { handle_ = Platform::CreateAppWindow(""); }

TApplication::~TApplication() {
    hintWindow_.reset();
    DestroyForms();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_ != 0) Platform::SetCaption(handle_, title_);
}

// The form joins forms_ before its window is made, so FindForm can already look it up during
// creation. The layout is loaded before DoCreate, so the creation handler finds its controls in
// place. MainForm is set last: while the first form's own OnCreate runs, IsMainForm still answers
// false for it.
void TApplication::CreateFormFinish(TForm* form) {
    forms_.push_back(form);
    LoadLayout(*form);
    form->Handle();
    form->DoCreate();
    if (MainForm == nullptr) MainForm = form;
}

TForm* TApplication::FindForm(HWND handle) const {
    // Without this check, 0 would match a form whose handle_ is still 0.
    if (handle == 0) return nullptr;
    for (TForm* form : forms_)
        if (form->handle_ == handle) return form;
    return nullptr;
}

// ---- the message loop -------------------------------------------------------------------------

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

void TApplication::ProcessMessagesUntil(std::uint64_t deadline) {
    // Time left until the deadline; zero or less once it has passed.
    auto left = [deadline] { return static_cast<std::int64_t>(deadline - Platform::MonotonicMicroseconds()); };
    for (;;) {
        // A deadline already past returns without handling a message; the Run loop then takes the
        // pending ones before it goes idle again. With the deadline at 1000 and the clock at 1200,
        // the unsigned difference wraps and the signed cast reads it as -200.
        if (left() <= 0) return;
        ProcessMessages();
        // Asked again because the handlers just run may have used up the time.
        if (left() <= 0) return;
        // To the microsecond: a wait rounded to whole milliseconds would stretch every frame.
        Platform::WaitForMessageUntil(deadline);
    }
}

void TApplication::HandleMessage() {
    if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
    // Stays true without a handler, so the loop sleeps. A handler that sets it to false gets the
    // next idle call without a wait, but UpdateHint is then skipped as well.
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

void TApplication::Terminate() { Platform::PostQuit(0); }

// ---- hints ------------------------------------------------------------------------------------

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
    // Both pauses count from the same hintSince_: the hint is due to appear at 500 ms and to go at
    // 3000 ms. The unsigned subtraction above survives a wrap of the tick count.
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
    TWinControl* parent = hintControl_->Parent();
    // The callback only backdates hintSince_ by the full 3000 ms, which makes HintTimeout return
    // 0; the window itself is freed later, by the next UpdateHint.
    hintWindow_ = std::make_unique<THintWindow>(parent != nullptr ? parent->Handle() : handle_, hintControl_->Hint,
                                                parent != nullptr ? parent->Font : TFont(), cursor.X, cursor.Y,
                                                [this] { hintSince_ = Platform::TickCount() - HintPause - HintHidePause; });
}

// ---- errors and the end -----------------------------------------------------------------------

void TApplication::ShowException(const Exception& exception) {
    Platform::ShowMessageBox(handle_, exception.Message, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException() {
    try {
        // Rethrows the exception being handled to find its type, so this may only be called from
        // inside a catch block.
        throw;
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(e.what()));
    }
}

void TApplication::DestroyForms() {
    // The hint goes first because hintControl_ may point into a form about to be deleted.
    CancelHint();
    // The main form goes last, as it was made first.
    while (!forms_.empty()) {
        TForm* form = forms_.back();
        // Taken off the list before its destruction starts, so FindForm no longer returns a form
        // that is going away.
        forms_.pop_back();
        form->BeforeDestruction();
        delete form;
    }
}
