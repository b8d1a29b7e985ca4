// System DLLs that the program loads by name at run time (shcore, uxtheme) come from the
// system folder and nowhere else. A .scr is often run from Downloads, and a DLL of the same
// name lying there would otherwise run inside the saver and the settings dialog: Windows 7
// and 8 have no shcore.dll at all, so the search for it goes on into the program's folder.
#include "Win32Internal.h"

#include <string>

namespace {

// SetDefaultDllDirectories exists where the search flags of LoadLibraryExW do (Windows 8, and
// 7 or Vista with update KB2533623); older systems refuse the flags as an invalid parameter.
using SetDirectoriesFunction = BOOL(WINAPI*)(DWORD);
SetDirectoriesFunction SetDefaultDirectories() {
    static const auto setDirectories = Win32::LoadProc<SetDirectoriesFunction>(
        GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    return setDirectories;
}

}  // namespace

namespace Win32 {

void KeepLibrarySearchInSystemFolder() {
    // Also what the system's own DLLs load for us later (a theme, a shell extension) is then
    // looked for in the system folder only.
    if (const auto setDirectories = SetDefaultDirectories()) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (SetDefaultDirectories()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // An older system: the file's full path in the system folder. The DLLs it needs in turn
    // are then looked for beside it first (the altered search order leaves out the
    // program's folder).
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace Win32
