// The primary screen's size in pixels (true pixels for the saver, which is DPI aware; scaled
// ones in the unaware settings dialog and in a preview that runs as its unaware host).
#include "platform/Platform.h"

#include <windows.h>

namespace Platform {

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace Platform
