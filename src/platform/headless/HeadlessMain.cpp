// Start-up of the headless backend: the one state every file of it shares, the reset that
// starts each test afresh, and the command line a test sets. The tests call ApplicationMain
// themselves; there is no main here.
#include "HeadlessSettings.h"
#include "HeadlessState.h"

namespace Headless {

State& S() {
    static State state;
    return state;
}

void Reset() {
    S() = State();
    ResetStore();
}

void SetCommandLine(const std::string& commandLine) { S().commandLine = commandLine; }

}  // namespace Headless

std::string Platform::CommandLine() { return Headless::S().commandLine; }
