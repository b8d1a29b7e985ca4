// The small tools every command of the helper uses.
#include "WineHelper.h"

#include <tlhelp32.h>

namespace WineHelper {

// Drains the queue before asking done, so the condition sees what those messages changed. It is
// asked at least once, even with ms at 0; without a condition the full time passes and the result
// is false.
bool PumpUntil(DWORD ms, const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done && done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        // Waits at most 20 ms at a time, because done may depend on something that posts no
        // message here; with 5 ms left it waits 5. MWMO_INPUTAVAILABLE also wakes it for input
        // already seen but still queued.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now < 20 ? end - now : 20),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    // A lambda without captures converts to the plain callback EnumWindows takes, so the vector
    // travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows([](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    // Follows sibling links, so it yields direct children only, topmost first, and no
    // grandchildren.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

void PrintUtf8(const std::wstring& text) {
    char buffer[2048];
    // Text whose UTF-8 form, terminator included, exceeds the buffer makes the conversion return
    // 0, and nothing is printed.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    std::fputs(bytes > 0 ? buffer : "", stdout);
}

int CountProcesses(const wchar_t* exeName) {
    int count = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // Keeps a failed snapshot apart from 0, which means no such process.
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, exeName) == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

RECT RectInParent(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    // A null source window means screen coordinates; the RECT is converted as two points, its
    // corners.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string Describe(const RECT& rect) {
    char text[96];
    // Corners 10,20 and 162,132 give "10,20 152x112".
    std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", static_cast<long>(rect.left),
                  static_cast<long>(rect.top), static_cast<long>(rect.right - rect.left),
                  static_cast<long>(rect.bottom - rect.top));
    return text;
}

std::string Ended(bool ended, DWORD exitCode, DWORD tookMs) {
    char text[96];
    if (ended)
        std::snprintf(text, sizeof text, "exit code %lu after %lu ms", exitCode, tookMs);
    else
        std::snprintf(text, sizeof text, "still running after %lu ms", tookMs);
    return text;
}

}  // namespace WineHelper
