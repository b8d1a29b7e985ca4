// The screen's size, as a test sets it (1024 x 768 unless told otherwise).
#include "HeadlessState.h"

namespace Headless {
void SetScreenSize(int width, int height) { S().screenWidth = width; S().screenHeight = height; }
}  // namespace Headless

int Platform::ScreenWidth() { return Headless::S().screenWidth; }
int Platform::ScreenHeight() { return Headless::S().screenHeight; }
