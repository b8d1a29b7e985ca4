// The idle source of GNOME (on Wayland and on Xorg): org.gnome.Mutter.IdleMonitor on the
// session bus, through sd-bus loaded at run time (SdBusLibrary.h). Before each saver the
// session manager is asked whether idle is inhibited (a video, a presentation).
#pragma once

#include "IdleSource.h"

#include <memory>
#include <string>

namespace Idle {

// Connects to the session bus and asks the idle monitor to report `ms` milliseconds of idle;
// nullptr with the reason in `why` when there is no bus library, no bus or no idle monitor.
std::unique_ptr<Source> ConnectGnome(unsigned ms, std::string& why);

}  // namespace Idle
