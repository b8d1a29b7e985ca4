// Drives KWin's seat for the end-to-end cases on KDE Plasma, through KWin's fake-input protocol
// (KWin offers neither the wlr virtual pointer nor the virtual keyboard), as a person's mouse and
// keyboard would:
//   fake_input_helper STEP...  STEP: move DX DY | motion_absolute X Y (global, logical pixels)
//                                    | button left|right|middle | press B | release B
//                                    | key NAME | keydown NAME | keyup NAME
//                                    | pause MS | await FILE (until FILE exists, at most 20 s)
//   NAME: esc tab enter space shift ctrl alt super a x z, or a Linux key code
// KWin gives the seat a pointer and a keyboard only while a fake-input client is connected, so
// one connection serves a whole gesture; it waits 400 ms after connecting, for clients to bind
// the new devices, and ends each step with a round trip.
#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"
#include "input_steps.h"

namespace {

constexpr long SettleMs = 400;
constexpr std::uint32_t Released = 0, Pressed = 1;   // the button and key states on the wire

const std::vector<InputSteps::Named> Keys = {{"esc", KEY_ESC},     {"tab", KEY_TAB},         {"enter", KEY_ENTER},
                          {"space", KEY_SPACE}, {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL},
                          {"alt", KEY_LEFTALT}, {"super", KEY_LEFTMETA},  {"a", KEY_A},
                          {"x", KEY_X},         {"z", KEY_Z}};

org_kde_kwin_fake_input* fakeInput = nullptr;
std::uint32_t fakeInputVersion = 0;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !fakeInput) {
        fakeInputVersion = version < 4 ? version : 4;  // 4 brought the keys
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

const std::vector<InputSteps::Verb> Verbs = {
    {"move", InputSteps::Takes::Numbers, 2},  {"motion_absolute", InputSteps::Takes::Numbers, 2},
    {"button", InputSteps::Takes::Button},    {"press", InputSteps::Takes::Button},
    {"release", InputSteps::Takes::Button},   {"key", InputSteps::Takes::KeyOrCode},
    {"keydown", InputSteps::Takes::KeyOrCode}, {"keyup", InputSteps::Takes::KeyOrCode},
    {"pause", InputSteps::Takes::Numbers, 1}, {"await", InputSteps::Takes::File}};

int Usage() {
    std::fprintf(stderr,
                 "usage: fake_input_helper STEP...\n"
                 "  move DX DY | motion_absolute X Y | button left|right|middle | press B | release B\n"
                 "  key NAME | keydown NAME | keyup NAME | pause MS | await FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<InputSteps::Step> steps;
    if (!InputSteps::Read(std::vector<std::string>(argv + 1, argv + argc), Verbs, InputSteps::Buttons, Keys, steps)) return Usage();

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake_input_helper: no Wayland compositor to connect to\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "fake_input_helper: the compositor offers no fake input\n");
        return 1;
    }
    // KWin takes input only from a client that has introduced itself.
    org_kde_kwin_fake_input_authenticate(fakeInput, "prism-chorus tests", "end-to-end cases");
    if (wl_display_roundtrip(display) < 0) return 1;
    InputSteps::Sleep(SettleMs);

    bool connected = true;
    for (const InputSteps::Step& step : steps) {
        const double* v = step.value;
        const std::string& verb = step.verb;
        if (verb == "pause") {
            InputSteps::Sleep(static_cast<long>(v[0]));
            continue;
        }
        if (verb == "await") {
            if (InputSteps::Await(step.file)) continue;
            std::fprintf(stderr, "fake_input_helper: %s did not appear\n", step.file.c_str());
            return 1;
        }
        if (verb == "move") {
            org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_double(v[0]), wl_fixed_from_double(v[1]));
        } else if (verb == "motion_absolute") {
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(v[0]),
                                                            wl_fixed_from_double(v[1]));
        } else if (verb == "button" || verb == "press" || verb == "release") {
            // A click is a press and a release handled apart, as a real button reports them.
            if (verb != "release") org_kde_kwin_fake_input_button(fakeInput, step.code, Pressed);
            if (verb == "button" && !(connected = wl_display_roundtrip(display) >= 0)) break;
            if (verb != "press") org_kde_kwin_fake_input_button(fakeInput, step.code, Released);
        } else {
            if (fakeInputVersion < 4) {
                std::fprintf(stderr, "fake_input_helper: the compositor's fake input has no keys\n");
                return 1;
            }
            if (verb != "keyup") org_kde_kwin_fake_input_keyboard_key(fakeInput, step.code, Pressed);
            if (verb == "key" && !(connected = wl_display_roundtrip(display) >= 0)) break;
            if (verb != "keydown") org_kde_kwin_fake_input_keyboard_key(fakeInput, step.code, Released);
        }
        if (!(connected = wl_display_roundtrip(display) >= 0)) break;
    }
    if (!connected) {
        std::fprintf(stderr, "fake_input_helper: the connection failed (error %d)\n", wl_display_get_error(display));
        return 1;
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
