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

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input_steps.h"
#include "virtual-pointer-client-protocol.h"

namespace {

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

const std::vector<InputSteps::Verb> Verbs = {
    {"move", InputSteps::Takes::Numbers, 2},  {"motion_absolute", InputSteps::Takes::Numbers, 4},
    {"button", InputSteps::Takes::Button},    {"press", InputSteps::Takes::Button},
    {"release", InputSteps::Takes::Button},   {"pause", InputSteps::Takes::Numbers, 1},
    {"await", InputSteps::Takes::File}};

bool ReadSteps(const std::vector<std::string>& args, std::vector<InputSteps::Step>& steps) {
    if (!InputSteps::Read(args, Verbs, InputSteps::Buttons, {}, steps)) return false;
    for (const InputSteps::Step& step : steps) {
        const double* v = step.value;
        if (step.verb == "motion_absolute" && (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0)) return false;
    }
    return true;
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
    std::vector<InputSteps::Step> steps;
    if (!ReadSteps(std::vector<std::string>(argv + 1, argv + argc), steps)) return Usage();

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
    for (const InputSteps::Step& step : steps) {
        const double* v = step.value;
        if (step.verb == "pause") {
            InputSteps::Sleep(static_cast<long>(v[0]));
            continue;
        }
        if (step.verb == "await") {
            // The device stays as it is while the test gets ready.
            if (InputSteps::Await(step.file)) continue;
            std::fprintf(stderr, "pointer_helper: %s did not appear\n", step.file.c_str());
            return 1;
        }
        if (step.verb == "move") {
            zwlr_virtual_pointer_v1_motion(pointer, InputSteps::NowMs(), wl_fixed_from_double(v[0]), wl_fixed_from_double(v[1]));
        } else if (step.verb == "motion_absolute") {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, InputSteps::NowMs(), static_cast<std::uint32_t>(v[0]),
                                                    static_cast<std::uint32_t>(v[1]), static_cast<std::uint32_t>(v[2]),
                                                    static_cast<std::uint32_t>(v[3]));
        } else {
            // A click is two frames, as a real button reports its press and its release apart.
            if (step.verb != "release")
                zwlr_virtual_pointer_v1_button(pointer, InputSteps::NowMs(), step.code, WL_POINTER_BUTTON_STATE_PRESSED);
            if (step.verb == "button" && !(connected = commit())) break;
            if (step.verb != "press")
                zwlr_virtual_pointer_v1_button(pointer, InputSteps::NowMs(), step.code, WL_POINTER_BUTTON_STATE_RELEASED);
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
