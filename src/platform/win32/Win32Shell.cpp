// Opening a document or URL with the user's program for it. The shell may use COM for some
// URL handlers, so the thread joins a single-threaded apartment first, once. shell32 and
// ole32 are loaded here, from the system folder, rather than imported: a static import of
// shell32 brings shlwapi and with it shcore, which a system without a shcore of its own
// (Windows 7) would look for in the program's folder before this program could stop it.
#include "platform/Platform.h"

#include "Win32Internal.h"
#include "Win32Unicode.h"

#include <windows.h>
#include <objbase.h>

namespace Platform {

void ShellOpen(Handle owner, const std::string& verb, const std::string& file) {
    using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
    using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const auto coInitializeEx =
        Win32::LoadProc<CoInitializeExFunction>(Win32::LoadSystemLibrary(L"ole32.dll"), "CoInitializeEx");
    static const HRESULT apartment =
        coInitializeEx ? coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE) : E_FAIL;
    (void)apartment;
    static const auto shellExecute =
        Win32::LoadProc<ShellExecuteWFunction>(Win32::LoadSystemLibrary(L"shell32.dll"), "ShellExecuteW");
    // The result is not looked at: a link that cannot be opened shows no message of ours.
    if (shellExecute)
        shellExecute(reinterpret_cast<HWND>(owner), Win32::Widen(verb).c_str(), Win32::Widen(file).c_str(),
                     nullptr, nullptr, SW_SHOWDEFAULT);
}

}  // namespace Platform
