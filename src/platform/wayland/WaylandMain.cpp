// Starting the Wayland backend: the saver, the settings dialog and its boxes run natively; a
// preview finds no window to draw into here and ends at once.
#include "WaylandInternal.h"
#include "framework/Startup.h"
#include "platform/linux/DisplayStart.h"
#include "platform/posix/DisplayChoice.h"

namespace WaylandBackend {

bool Start(const HostArguments::Invocation& run, std::string& error) {
    // Wayland's libraries are loaded only for a run on Wayland; without them main tries the
    // next system.
    if (!LoadLibraries(error)) {
        error = "cannot use Wayland: " + error;
        return false;
    }
    if (!Connect(run.Output, error)) return false;
    const char mode = DisplayChoice::ModeOf(run);
    if ((mode == 'C' || mode == 'A') && !G().WmBase) {
        error = "the Wayland compositor offers no xdg-shell for the settings dialog";
        return false;
    }
    return true;
}

int Run() {
    const int exitCode = ApplicationMain();
    // Whatever is left goes with the connection; the compositor takes our surfaces away.
    if (!Lost()) wl_display_roundtrip(G().Display);
    wl_display_disconnect(G().Display);
    return exitCode;
}

}  // namespace WaylandBackend
