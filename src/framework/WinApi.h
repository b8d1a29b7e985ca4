// The handful of system calls the program makes by name, forwarded to the platform so the
// program reads the same on every backend. Results follow the system's conventions; the
// system's names for messages, styles and flags come with them (platform/Messages.h).
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"
#include "Graphics.h"
#include "platform/Messages.h"

using HANDLE = std::intptr_t;
using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

BOOL ShowWindow(HWND window, int command);
BOOL IsWindow(HWND window);
BOOL GetWindowRect(HWND window, TRect* rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags);
BOOL GetCursorPos(TPoint* point);
int ShowCursor(BOOL show);
int GetSystemMetrics(int index);
// The primary screen's pixels per inch: 96 unscaled, 192 at 200 %.
int GetDpiForSystem();
// number * numerator / denominator, rounded half away from zero; -1 for a zero denominator.
int MulDiv(int number, int numerator, int denominator);
// The monotonic clock to the microsecond: frames are paced on it, since a millisecond count
// can make a frame up to a millisecond short.
std::uint64_t MonotonicMicroseconds();
// Creates the named mutex; GetLastError then tells whether it already existed.
HANDLE CreateMutex(const std::string& name);
unsigned GetLastError();
void ShellExecute(HWND owner, const std::string& verb, const std::string& file, int showCommand);

// The application's modal message box: OK, centred, the application title as caption.
void ShowMessage(const std::string& text);
