// Message boxes are recorded and answered OK at once.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {
const std::vector<MessageBoxCall>& MessageBoxes() { return S().messageBoxes; }
}  // namespace Headless

int Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    Headless::S().messageBoxes.push_back({owner, text, caption, flags});
    return IDOK;
}
