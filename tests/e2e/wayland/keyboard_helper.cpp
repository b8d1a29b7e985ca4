// Types on the compositor's seat as a physical keyboard does, for the Wayland end-to-end cases:
// a virtual keyboard (virtual-keyboard protocol) whose keymap is the usual one of a US PC
// keyboard, so every key has the Linux input code it has on real hardware. (wtype, by
// contrast, makes a keymap of its own with the keys numbered in the order it first uses them.)
//   keyboard_helper STEP...    STEP: key NAME | press NAME | release NAME | pause MS
//   NAME: esc tab enter space shift ctrl alt a x z
// The keyboard appears, waits 300 ms (clients bind a keyboard that has just appeared before its
// keys can reach them), then runs the steps; each key event is followed by a round trip.
#include <wayland-client.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input_steps.h"
#include "virtual-keyboard-client-protocol.h"

namespace {

constexpr long SettleMs = 300;

// Rules the compositor's keymap compiler resolves from the system's XKB files.
constexpr char Keymap[] =
    "xkb_keymap {\n"
    "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
    "  xkb_types { include \"complete\" };\n"
    "  xkb_compat { include \"complete\" };\n"
    "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
    "};\n";

const std::vector<InputSteps::Named> Keys = {{"esc", KEY_ESC},          {"tab", KEY_TAB},       {"enter", KEY_ENTER},
                          {"space", KEY_SPACE},      {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL},
                          {"alt", KEY_LEFTALT},      {"a", KEY_A},           {"x", KEY_X},
                          {"z", KEY_Z}};

struct Globals {
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
    wl_seat* seat = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 && !globals->manager) {
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

const std::vector<InputSteps::Verb> Verbs = {{"key", InputSteps::Takes::Key},
                                              {"press", InputSteps::Takes::Key},
                                              {"release", InputSteps::Takes::Key},
                                              {"pause", InputSteps::Takes::Numbers, 1}};

// The keymap goes to the compositor as a descriptor it maps: an anonymous file holding the text
// and its closing NUL.
int KeymapFile() {
    const int fd = memfd_create("prism-keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, Keymap, sizeof Keymap) != static_cast<ssize_t>(sizeof Keymap)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<InputSteps::Step> steps;
    if (!InputSteps::Read(std::vector<std::string>(argv + 1, argv + argc), Verbs, {}, Keys, steps)) {
        std::fprintf(stderr,
                     "usage: keyboard_helper STEP...\n"
                     "  key NAME | press NAME | release NAME | pause MS\n"
                     "  NAME: esc tab enter space shift ctrl alt a x z\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "keyboard_helper: no Wayland compositor to connect to\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager || !globals.seat) {
        std::fprintf(stderr, "keyboard_helper: the compositor offers no virtual keyboards or no seat\n");
        return 1;
    }
    const int keymap = KeymapFile();
    if (keymap < 0) {
        std::fprintf(stderr, "keyboard_helper: cannot hold the keymap\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap, sizeof Keymap);
    bool connected = wl_display_roundtrip(display) >= 0;
    close(keymap);
    InputSteps::Sleep(SettleMs);

    auto send = [&](std::uint32_t code, std::uint32_t state) {
        zwp_virtual_keyboard_v1_key(keyboard, InputSteps::NowMs(), code, state);
        return wl_display_roundtrip(display) >= 0;
    };
    for (const InputSteps::Step& step : steps) {
        if (!connected) break;
        if (step.verb == "pause") {
            InputSteps::Sleep(static_cast<long>(step.value[0]));
            continue;
        }
        if (step.verb != "release") connected = send(step.code, WL_KEYBOARD_KEY_STATE_PRESSED);
        if (connected && step.verb != "press") connected = send(step.code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    if (!connected) {
        std::fprintf(stderr, "keyboard_helper: the connection failed (error %d)\n", wl_display_get_error(display));
        return 1;
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    zwp_virtual_keyboard_manager_v1_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
