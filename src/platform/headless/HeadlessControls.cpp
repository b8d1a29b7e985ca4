// Native radio buttons as Windows has them, for the tests of the framework's native path:
// a group that records its place, items and choice, and that tells its parent of a choice
// with WM_COMMAND.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {

void SetNativeRadioButtons(bool offered) { S().nativeRadioButtons = offered; }

const RadioGroupState* RadioGroup(Platform::Handle group) {
    auto it = S().radioGroups.find(group);
    return it == S().radioGroups.end() ? nullptr : &it->second;
}

void ChooseRadioItem(Platform::Handle group, int index) {
    RadioGroupState& state = S().radioGroups.at(group);
    state.choice = index;
    const auto wParam = static_cast<std::uintptr_t>(state.firstId + index) | (static_cast<std::uintptr_t>(BN_CLICKED) << 16);
    Enqueue(state.parent, WM_COMMAND, wParam, 0);
}

}  // namespace Headless

using Headless::S;

bool Platform::NativeRadioButtons() { return S().nativeRadioButtons; }

Platform::Handle Platform::CreateRadioGroup(Handle parent, int firstId, const Rect& bounds, const std::string& caption,
                                            const std::vector<std::string>& items, const Font&, std::uint32_t,
                                            std::uint32_t) {
    const Handle group = S().nextHandle;
    S().nextHandle += 0x10;
    Headless::RadioGroupState state;
    state.parent = parent;
    state.firstId = firstId;
    state.bounds = bounds;
    state.caption = caption;
    state.items = items;
    S().radioGroups[group] = state;
    return group;
}

void Platform::SetRadioChoice(Handle group, int index) { S().radioGroups.at(group).choice = index; }

void Platform::FocusRadioGroup(Handle group) {
    for (auto& [handle, state] : S().radioGroups) state.focused = handle == group;
}
