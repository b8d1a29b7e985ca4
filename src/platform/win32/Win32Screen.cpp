// The primary screen's size in pixels (true pixels for the saver, which is DPI aware; scaled
// ones in the unaware settings dialog and in a preview that runs as its unaware host) and its
// pixels per inch, seen the same way.
#include "platform/Platform.h"

#include "Win32Internal.h"

#include <windows.h>

namespace Platform {

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

int ScreenDpi() {
    // The primary monitor's own, where the system has one per monitor (8.1 and later); else
    // the system's, which is every monitor's before 8.1.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor =
        Win32::LoadProc<GetDpiForMonitorFunction>(Win32::LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    if (getDpiForMonitor) {
        const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI: with the user's scaling
        UINT x = 0, y = 0;
        if (SUCCEEDED(getDpiForMonitor(primary, effectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
    }
    int dpi = 0;
    if (const HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

}  // namespace Platform
