// prism-planted.dll: what a stranger might leave in a Downloads folder under the name of a
// system DLL (shcore.dll, uxtheme.dll). It exports nothing; loading it is enough to run its
// DllMain, which appends the command line of the process that loaded it to a file beside
// itself, <its own path>.loaded. A test that finds that file has caught the load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    lstrcatW(path, L".loaded");
    const HANDLE mark = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark == INVALID_HANDLE_VALUE) return TRUE;
    // UTF-8, one line per load.
    char line[4096];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line - 2, nullptr, nullptr);
    if (bytes > 0) {
        line[bytes - 1] = '\n';
        DWORD written = 0;
        WriteFile(mark, line, static_cast<DWORD>(bytes), &written, nullptr);
    }
    CloseHandle(mark);
    return TRUE;
}
