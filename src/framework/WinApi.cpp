// Forwarding of the named system calls to the platform.
#include "WinApi.h"

#include "Application.h"

namespace {
// Written only by CreateMutex; the other calls here leave it alone, even when they fail.
unsigned lastError = 0;
}

BOOL ShowWindow(HWND window, int command) {
    // The result is TRUE whatever happens, so it says nothing about whether the window was visible
    // before.
    Platform::ShowNativeWindow(window, command);
    return TRUE;
}

BOOL IsWindow(HWND window) { return window != 0 && Platform::WindowExists(window) ? TRUE : FALSE; }

BOOL GetWindowRect(HWND window, TRect* rect) {
    Platform::Rect r;
    // On failure the caller's rectangle is left untouched.
    if (!Platform::OuterRect(window, r)) return FALSE;
    *rect = {r.Left, r.Top, r.Right, r.Bottom};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    // A form's window goes through the form, which keeps its own bounds and moves the window
    // to them whenever one changes.
    TForm* form = Application != nullptr ? Application->FindForm(window) : nullptr;
    // Windows that belong to no form, and calls made while Application is still null, go straight
    // to the platform.
    if (form != nullptr) return form->PlaceWindow(insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
    return Platform::PlaceWindow(window, insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL GetCursorPos(TPoint* point) {
    Platform::Point p;
    if (!Platform::CursorPos(p)) return FALSE;
    *point = {p.X, p.Y};
    return TRUE;
}

int ShowCursor(BOOL show) { return Platform::ShowPointer(show != FALSE); }

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return Platform::ScreenWidth();
    if (index == SM_CYSCREEN) return Platform::ScreenHeight();
    // Any other index gives 0.
    return 0;
}

int GetDpiForSystem() { return Platform::ScreenDpi(); }

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is formed in 64 bits, so two large int factors don't overflow before the
    // division.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Half the divisor is added to the magnitude and the sign put back afterwards, which makes
    // rounding symmetric: 5 * 3 / 2 gives (15 + 1) / 2 = 8, and -5 * 3 / 2 gives -8.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (denominator < 0 ? -denominator : denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::uint64_t MonotonicMicroseconds() { return Platform::MonotonicMicroseconds(); }

HANDLE CreateMutex(const std::string& name) {
    bool alreadyExists = false;
    const bool made = Platform::CreateNamedLock(name, alreadyExists);
    // Every call overwrites the earlier result, so GetLastError has to be read before the next
    // CreateMutex.
    lastError = alreadyExists ? ERROR_ALREADY_EXISTS : 0;
    // The 1 is only a success mark, not a handle to pass on. It doesn't show that this process is
    // the first holder; GetLastError does.
    return made ? 1 : 0;
}

unsigned GetLastError() { return lastError; }

// The show command is accepted to match the system's signature and ignored.
void ShellExecute(HWND owner, const std::string& verb, const std::string& file, int) {
    Platform::ShellOpen(owner, verb, file);
}

void ShowMessage(const std::string& text) {
    // Application must exist by now, since it supplies both the owner window and the caption.
    Platform::ShowMessageBox(Application->Handle(), text, Application->GetTitle(), MB_OK);
}
