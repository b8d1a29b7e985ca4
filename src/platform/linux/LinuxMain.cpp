// The Linux entry point: catches the termination signals first of all, reads the command line
// (a host's switches become the full-screen saver in the host's window), picks the display
// system (Wayland or X11) and runs the program on it. The idle watcher and its autostart entry
// leave before any display system is touched.
#include "DisplayCalls.h"
#include "DisplayStart.h"
#include "platform/idle/IdleAutostart.h"
#include "platform/idle/IdleWatcher.h"
#include "platform/posix/DisplayChoice.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/hosts/XScreenSaverList.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Arguments() {
    static auto* arguments = new std::vector<std::string>;
    return *arguments;
}

bool Start(DisplayChoice::System system, const HostArguments::Invocation& run, std::string& error) {
#if PRISM_WAYLAND
    if (system == DisplayChoice::System::Wayland) {
        if (!WaylandBackend::Start(run, error)) return false;
        Linux::UseDisplay(Linux::DisplaySystem::Wayland);
        return true;
    }
#else
    if (system == DisplayChoice::System::Wayland) {
        error = "this build has no Wayland backend";
        return false;
    }
#endif
    if (!X11Backend::Start(run, error)) return false;
    Linux::UseDisplay(Linux::DisplaySystem::X11);
    return true;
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
    Posix::CatchSignals();
    const HostArguments::Invocation run =
        HostArguments::Translate(std::vector<std::string>(argv, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
    switch (run.Do) {
    case HostArguments::Action::Help:
        std::fputs(HostArguments::Usage().c_str(), stdout);
        return 0;
    case HostArguments::Action::Version:
        std::fputs(HostArguments::VersionText().c_str(), stdout);
        return 0;
    case HostArguments::Action::AddToXScreenSaver:
        return XScreenSaverList::AddThisProgram();
    case HostArguments::Action::Idle:
        return Idle::Run(run);
    case HostArguments::Action::Autostart:
        return Idle::Autostart(run.AutostartOff, run.IdleSeconds);
    case HostArguments::Action::Fail:
        std::fprintf(stderr, "prism-chorus: %s\nTry 'prism-chorus --help' for the switches.\n", run.Error.c_str());
        return 2;
    case HostArguments::Action::Program:
        break;
    }
    Arguments() = run.Arguments;
    // The colours a host's settings page chose for this run follow the saver's switch; the
    // program holds them for the run.
    if (run.Hosted && run.Colour != HostArguments::Colours::Stored)
        Arguments().push_back(run.Colour == HostArguments::Colours::Cycle ? "--cycle" : "--random");
    DisplayChoice::Session session;
    session.WaylandDisplay = std::getenv("WAYLAND_DISPLAY");
    session.WaylandSocket = std::getenv("WAYLAND_SOCKET");
    session.XScreensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    std::string errors;
    for (const DisplayChoice::System system : DisplayChoice::Candidates(run, session)) {
        std::string error;
        if (Start(system, run, error)) {
#if PRISM_WAYLAND
            if (system == DisplayChoice::System::Wayland) return WaylandBackend::Run();
#endif
            return X11Backend::Run();
        }
        errors += (errors.empty() ? "" : "; ") + error;
    }
    std::fprintf(stderr, "prism-chorus: %s\n", errors.c_str());
    return 1;
}
