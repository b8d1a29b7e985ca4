// The system's modal message box. The flags pass through unchanged; with no MB_*MODAL flag
// the box is application-modal and the system centres it.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

namespace Platform {

int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
                   unsigned flags) {
    return MessageBoxW(reinterpret_cast<HWND>(owner), Win32::Widen(text).c_str(),
                       Win32::Widen(caption).c_str(), flags);
}

}  // namespace Platform
