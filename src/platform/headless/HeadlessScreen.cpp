// The screen's size and pixels per inch, as a test sets them (1024 x 768 at 96 dpi unless told
// otherwise).
#include "HeadlessState.h"

namespace Headless {
void SetScreenSize(int width, int height) { S().screenWidth = width; S().screenHeight = height; }
void SetCovers(const std::vector<Platform::Rect>& monitors) { S().covers = monitors; }
void SetScreenDpi(int dpi) { S().screenDpi = dpi; }
}  // namespace Headless

int Platform::ScreenWidth() { return Headless::S().screenWidth; }
int Platform::ScreenHeight() { return Headless::S().screenHeight; }
int Platform::ScreenDpi() { return Headless::S().screenDpi; }
