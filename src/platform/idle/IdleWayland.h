// The idle source of a Wayland compositor: ext_idle_notifier_v1 where offered (KWin, sway 1.8
// and later, Hyprland), else KDE's org_kde_kwin_idle (sway 1.7, KWin). Both already honour
// the compositor's idle inhibitors, so a playing video holds the saver off by itself.
#pragma once

#include "IdleSource.h"

#include <memory>
#include <string>

namespace Idle {

// Connects to the session's compositor and asks for idle after `ms` milliseconds on its first
// seat; nullptr with the reason in `why` when there is no compositor or it offers neither.
std::unique_ptr<Source> ConnectWayland(unsigned ms, std::string& why);

}  // namespace Idle
