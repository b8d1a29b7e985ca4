// Drives the compositor's pointer for the Wayland end-to-end cases, through a virtual pointer
// device (wlr virtual-pointer protocol), as a person's mouse would:
//   pointer_helper STEP...     STEP: move DX DY | motion_absolute X Y W H
//                                    | button left|right|middle | press B | release B
//                                    | pause MS | await FILE (until FILE exists, at most 20 s)
// The steps run in order on one device: a device that comes and goes between steps would make
// the seat's pointer come and go too, and a client sees only where a new pointer enters.
// Each step ends with a frame and a round trip, so the compositor has handled it before the
// next one starts (and before this program exits).
#include <wayland-client.h>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "virtual-pointer-client-protocol.h"

namespace {

constexpr int AwaitPolls = 2000, AwaitPollMs = 10;  // 20 s at most

struct Globals {
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    wl_seat* seat = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !globals->manager) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 2 ? version : 2));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

std::uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

bool ParseButton(const std::string& name, std::uint32_t& code) {
    if (name == "left") code = BTN_LEFT;
    else if (name == "right") code = BTN_RIGHT;
    else if (name == "middle") code = BTN_MIDDLE;
    else return false;
    return true;
}

bool ParseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

struct Step {
    std::string verb, file;
    double value[4] = {0, 0, 0, 0};
    std::uint32_t button = 0;
};

// Reads every step before anything is sent: a mistyped step must not leave half a gesture done.
bool ParseSteps(const std::vector<std::string>& args, std::vector<Step>& steps) {
    std::size_t i = 0;
    while (i < args.size()) {
        Step step;
        step.verb = args[i++];
        int numbers = 0;
        if (step.verb == "move") numbers = 2;
        else if (step.verb == "motion_absolute") numbers = 4;
        else if (step.verb == "pause") numbers = 1;
        else if (step.verb == "await") {
            if (i >= args.size()) return false;
            step.file = args[i++];
        }
        else if (step.verb == "button" || step.verb == "press" || step.verb == "release") {
            if (i >= args.size() || !ParseButton(args[i++], step.button)) return false;
        } else return false;
        for (int n = 0; n < numbers; ++n)
            if (i >= args.size() || !ParseNumber(args[i++].c_str(), step.value[n])) return false;
        if (step.verb == "pause" && step.value[0] < 0) return false;
        if (step.verb == "motion_absolute" &&
            (step.value[0] < 0 || step.value[1] < 0 || step.value[2] <= 0 || step.value[3] <= 0)) return false;
        steps.push_back(step);
    }
    return !steps.empty();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pointer_helper STEP...\n"
                 "  move DX DY | motion_absolute X Y W H | button left|right|middle\n"
                 "  press B | release B | pause MS | await FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    if (!ParseSteps(std::vector<std::string>(argv + 1, argv + argc), steps)) return Usage();

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "pointer_helper: no Wayland compositor to connect to\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "pointer_helper: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);

    // Sends one step's requests as a frame and waits until the compositor has them.
    auto commit = [&]() {
        zwlr_virtual_pointer_v1_frame(pointer);
        return wl_display_roundtrip(display) >= 0;
    };
    bool connected = true;
    for (const Step& step : steps) {
        const double* v = step.value;
        if (step.verb == "pause") {
            const long long ms = static_cast<long long>(v[0]);
            const timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1000000)};
            nanosleep(&pause, nullptr);
            continue;
        }
        if (step.verb == "await") {
            // The test says when it is ready for the next step; the device stays as it is.
            const timespec poll{0, AwaitPollMs * 1000000L};
            int polls = 0;
            while (access(step.file.c_str(), F_OK) != 0 && polls++ < AwaitPolls) nanosleep(&poll, nullptr);
            if (access(step.file.c_str(), F_OK) != 0) {
                std::fprintf(stderr, "pointer_helper: %s did not appear\n", step.file.c_str());
                return 1;
            }
            continue;
        }
        if (step.verb == "move") {
            zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_double(v[0]), wl_fixed_from_double(v[1]));
        } else if (step.verb == "motion_absolute") {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), static_cast<std::uint32_t>(v[0]),
                                                    static_cast<std::uint32_t>(v[1]), static_cast<std::uint32_t>(v[2]),
                                                    static_cast<std::uint32_t>(v[3]));
        } else {
            // A click is two frames, as a real button reports its press and its release apart.
            if (step.verb != "release")
                zwlr_virtual_pointer_v1_button(pointer, NowMs(), step.button, WL_POINTER_BUTTON_STATE_PRESSED);
            if (step.verb == "button" && !(connected = commit())) break;
            if (step.verb != "press")
                zwlr_virtual_pointer_v1_button(pointer, NowMs(), step.button, WL_POINTER_BUTTON_STATE_RELEASED);
        }
        if (!(connected = commit())) break;
    }
    if (!connected) {
        std::fprintf(stderr, "pointer_helper: the connection failed (error %d)\n", wl_display_get_error(display));
        return 1;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat) wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
