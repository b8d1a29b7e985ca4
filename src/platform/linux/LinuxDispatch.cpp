// Every display call of the contract goes to the backend main chose when the program started.
#include "DisplayCalls.h"

namespace Linux {
namespace {
DisplaySystem active = DisplaySystem::X11;
}  // namespace

void UseDisplay(DisplaySystem display) { active = display; }
DisplaySystem ActiveDisplay() { return active; }

}  // namespace Linux

#if PRISM_WAYLAND
#define PRISM_FORWARD_DISPLAY_CALL(result, name, parameters, arguments)                         \
    result name parameters {                                                                      \
        return Linux::ActiveDisplay() == Linux::DisplaySystem::Wayland ? WaylandPlatform::name arguments \
                                                                  : X11Platform::name arguments;  \
    }
#else
#define PRISM_FORWARD_DISPLAY_CALL(result, name, parameters, arguments) \
    result name parameters { return X11Platform::name arguments; }
#endif

namespace Platform {
PRISM_DISPLAY_CALLS(PRISM_FORWARD_DISPLAY_CALL)
}  // namespace Platform
