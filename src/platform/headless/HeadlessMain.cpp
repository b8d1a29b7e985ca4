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

void SetCommandLine(const std::string& commandLine) {
    S().commandLine = commandLine;
    S().argumentsSplit = false;
}

void SetArguments(const std::vector<std::string>& arguments) {
    S().arguments = arguments;
    S().argumentsSplit = true;
}

}  // namespace Headless

bool Platform::CommandLine(std::string& line, std::vector<std::string>& arguments) {
    line = Headless::S().commandLine;
    arguments = Headless::S().arguments;
    return Headless::S().argumentsSplit;
}
