// Starting the Wayland backend: the saver (and a preview, which finds no window to draw into
// here and ends at once) runs natively; the dialog and its boxes have only an X window so far.
#include "WaylandInternal.h"
#include "framework/Startup.h"
#include "platform/linux/DisplayStart.h"
#include "platform/posix/DisplayChoice.h"

namespace WaylandBackend {

bool Start(const HostArguments::Invocation& run, std::string& error) {
    const char mode = DisplayChoice::ModeOf(run);
    if (mode == 'C' || mode == 'A') {
        error = "the settings dialog and its boxes have no Wayland window yet: run it with --backend x11 (XWayland)";
        return false;
    }
    return Connect(run.Output, error);
}

int Run() {
    const int exitCode = ApplicationMain();
    // Whatever is left goes with the connection; the compositor takes our surfaces away.
    if (!Lost()) wl_display_roundtrip(G().Display);
    wl_display_disconnect(G().Display);
    return exitCode;
}

}  // namespace WaylandBackend
