// The system's modal message box, modal for all of the program's windows: the box is owned
// by one window, so every other top-level window of ours is disabled while it is up (their
// input is dropped, not kept for later) and enabled again after. The flags pass through.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

#include <vector>

namespace Platform {

namespace {

// The enabled, visible top-level windows of this thread.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
                   unsigned flags) {
    // Owned by the window the user works in (the dialog), so the box stands over it and the
    // activation returns there; the application's hidden window when none of ours is active.
    HWND boxOwner = GetActiveWindow();
    if (boxOwner == nullptr) boxOwner = reinterpret_cast<HWND>(owner);
    std::vector<HWND> others;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&others));
    for (HWND window : others)
        if (window != boxOwner) EnableWindow(window, FALSE);
    const int answer = MessageBoxW(boxOwner, Win32::Widen(text).c_str(), Win32::Widen(caption).c_str(), flags);
    for (HWND window : others)
        if (window != boxOwner && IsWindow(window)) EnableWindow(window, TRUE);
    if (boxOwner != nullptr && IsWindow(boxOwner) && IsWindowVisible(boxOwner)) SetActiveWindow(boxOwner);
    return answer;
}

}  // namespace Platform
