// The thread's message queue: take one message, sleep until one arrives, quit. Sleeping goes
// through MsgWaitForMultipleObjectsEx so that the saver never spins between frames. Windows
// without native controls (the saver) get every key as it comes.
#include "platform/Platform.h"

#include "Win32Internal.h"

#include <windows.h>

namespace Platform {

bool ProcessOneMessage(bool& quit) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        quit = true;
        return true;
    }
    // The dialog manager moves the focus and the choice among the radio buttons.
    if (Win32::RouteDialogKey(message)) return true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

void WaitForMessage(int timeoutMs) {
    // MWMO_INPUTAVAILABLE: also wake for input that an earlier peek saw but left queued.
    const DWORD timeout = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WaitForMessageUntil(std::uint64_t deadlineMicroseconds) {
    const auto left = static_cast<std::int64_t>(deadlineMicroseconds - MonotonicMicroseconds());  // wrapping
    if (left <= 0) return;
    // A timer in the wait's handle list ends it at the deadline while input still wakes it.
    // The high-resolution kind (Windows 10 1803 on) is not tied to the 15.6 ms tick; where it
    // is refused, a plain one is the next best.
    static const HANDLE timer = [] {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
        HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                             TIMER_ALL_ACCESS);
        return made ? made : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(left * 10);  // relative, in 100 ns units
    if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForMessage(static_cast<int>((left + 999) / 1000));
        return;
    }
    MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void PostQuit(int exitCode) { PostQuitMessage(exitCode); }

}  // namespace Platform
