// The fixture every program test shares.
#include "ProgramFixture.h"

#include "Random.h"
#include "framework/Startup.h"

void ProgramTest::SetUp() {
    // The reset comes first: start_ and the run limit below must apply to the fresh platform.
    Headless::Reset();
    PreviewParent = 0;
    StartCursorPos = {};
    SaverForm = nullptr;
    SetteiForm = nullptr;
    SetRandomSource({});
    start_ = Headless::Now();
    Headless::SetRunLimit(5000);
}

// A random source set by a test would otherwise outlive it, being global to the program.
void ProgramTest::TearDown() { SetRandomSource({}); }

int ProgramTest::Run(const std::string& arguments) {
    Headless::SetCommandLine("PrismChorus.scr " + arguments);
    return ApplicationMain();
}

Platform::Handle ProgramTest::MainWindow() const {
    const auto windows = Headless::OwnWindows();
    // Returns 0 when the program made no window, so callers need not check first.
    return windows.empty() ? 0 : windows.front();
}

std::vector<std::string> ProgramTest::Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& box : Headless::MessageBoxes()) boxes.push_back(box.caption + "|" + box.text);
    return boxes;
}
