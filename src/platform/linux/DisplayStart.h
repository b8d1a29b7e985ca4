// How main starts a display backend: Start connects and checks that the run can go there
// (false, with one line in `error`, when it cannot: main then tries the next system); Run
// runs the program on it and gives the exit code.
#pragma once

#include "platform/posix/hosts/HostArguments.h"

#include <string>

namespace X11Backend {
bool Start(const HostArguments::Invocation& run, std::string& error);
int Run();
}  // namespace X11Backend

#if PRISM_WAYLAND
namespace WaylandBackend {
bool Start(const HostArguments::Invocation& run, std::string& error);
int Run();
}  // namespace WaylandBackend
#endif
