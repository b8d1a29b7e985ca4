// Opening a document or URL with the user's program for it. The shell may use COM for some
// URL handlers, so the thread joins a single-threaded apartment first, once.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace Platform {

void ShellOpen(Handle owner, const std::string& verb, const std::string& file) {
    static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)apartment;
    ShellExecuteW(reinterpret_cast<HWND>(owner), Win32::Widen(verb).c_str(),
                  Win32::Widen(file).c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

}  // namespace Platform
