// Message boxes are recorded and answered OK at once; the shell only records what it was
// asked to open.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {
const std::vector<MessageBoxCall>& MessageBoxes() { return S().messageBoxes; }
const std::vector<ShellCall>& ShellCalls() { return S().shellCalls; }
const std::vector<DefaultCall>& DefaultCalls() { return S().defaultCalls; }
int ScreenSaverStarts() { return S().screenSaverStarts; }
}  // namespace Headless

int Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    Headless::S().messageBoxes.push_back({owner, text, caption, flags});
    return IDOK;
}

void Platform::ShellOpen(Handle owner, const std::string& verb, const std::string& file) {
    Headless::S().shellCalls.push_back({owner, verb, file});
}
