// Named locks: those of this run, and those a test says another process holds.
#include "HeadlessState.h"

namespace Headless {

void HoldLockElsewhere(const std::string& name) { S().locksElsewhere.insert(name); }

std::vector<std::string> LocksHeld() { return {S().locksHere.begin(), S().locksHere.end()}; }

}  // namespace Headless

bool Platform::CreateNamedLock(const std::string& name, bool& alreadyExists) {
    auto& s = Headless::S();
    alreadyExists = s.locksElsewhere.count(name) != 0 || s.locksHere.count(name) != 0;
    s.locksHere.insert(name);
    return true;
}
