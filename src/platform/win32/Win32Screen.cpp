// The primary screen's size in pixels (true pixels in the saver modes, which are DPI aware;
// scaled ones in the unaware settings dialog).
#include "platform/Platform.h"

#include <windows.h>

namespace Platform {

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace Platform
