// The shell only records what it was asked to open.
#include "HeadlessState.h"

namespace Headless {
const std::vector<ShellCall>& ShellCalls() { return S().shellCalls; }
}  // namespace Headless

void Platform::ShellOpen(Handle owner, const std::string& verb, const std::string& file) {
    Headless::S().shellCalls.push_back({owner, verb, file});
}
