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

void PostQuit(int exitCode) { PostQuitMessage(exitCode); }

}  // namespace Platform
