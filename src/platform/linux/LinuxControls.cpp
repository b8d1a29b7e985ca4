// Native controls: X offers none we would use, so the framework draws the dialog's radio
// group itself and never calls the creation functions below.
#include "platform/Platform.h"

bool Platform::NativeRadioButtons() { return false; }

Platform::Handle Platform::CreateRadioGroup(Handle, int, const Rect&, const std::string&,
                                            const std::vector<std::string>&, const Font&, std::uint32_t,
                                            std::uint32_t) {
    return 0;
}

void Platform::SetRadioChoice(Handle, int) {}
void Platform::FocusRadioGroup(Handle) {}
