// The Linux entry point: catches the termination signals first of all, reads the command line
// (a host's switches become the full-screen saver in the host's window), opens the display and
// runs the program; a hosted run that the host resized or reset runs again.
#include "X11Arguments.h"
#include "X11Internal.h"
#include "platform/posix/PosixSettings.h"
#include "platform/posix/XScreenSaverList.h"
#include "platform/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::string>& Arguments() {
    static auto* arguments = new std::vector<std::string>;
    return *arguments;
}

// The host's own settings page offers the colour choice; it holds for this run only and leaves
// the stored setting as it is.
void FixColours(X11Arguments::Colours colours) {
    if (colours == X11Arguments::Colours::Stored) return;
    Platform::StoredValue value;
    value.Type = REG_SZ;
    value.Data = colours == X11Arguments::Colours::Cycle ? "1" : "0";
    value.Data.push_back('\0');
    Posix::FixValue("Software\\Brightloom\\PrismChorus", "Color", value);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its patterns' element arrays as offsets from the pattern, not as pointers,
// so the leak checker takes every live font pattern for a leak. Nothing else is excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace Platform {

// The arguments arrive split; they are used exactly as given, quotes and all.
bool CommandLine(std::string&, std::vector<std::string>& arguments) {
    arguments = Arguments();
    return true;
}

}  // namespace Platform

int main(int argc, char** argv) {
    X11Backend::CatchSignals();
    const X11Arguments::Invocation run =
        X11Arguments::Translate(std::vector<std::string>(argv, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
    switch (run.Do) {
    case X11Arguments::Action::Help:
        std::fputs(X11Arguments::Usage().c_str(), stdout);
        return 0;
    case X11Arguments::Action::Version:
        std::fputs(X11Arguments::VersionText().c_str(), stdout);
        return 0;
    case X11Arguments::Action::AddToXScreenSaver:
        return XScreenSaverList::AddThisProgram();
    case X11Arguments::Action::Fail:
        std::fprintf(stderr, "prism-chorus: %s\nTry 'prism-chorus --help' for the switches.\n", run.Error.c_str());
        return 2;
    case X11Arguments::Action::Program:
        break;
    }
    Arguments() = run.Arguments;
    if (!X11Backend::OpenConnection()) {
        std::fprintf(stderr, "prism-chorus: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    if (run.Hosted) {
        std::string error;
        if (!X11Backend::HostIn(run.Window, error)) {
            std::fprintf(stderr, "prism-chorus: %s\n", error.c_str());
            return 1;
        }
        FixColours(run.Colour);
    }
    int exitCode = 0;
    do exitCode = Platform::ApplicationMain();
    while (X11Backend::TakeRestart());
    return exitCode;
}
