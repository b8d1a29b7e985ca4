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
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

constexpr long SettleMs = 400;
constexpr int AwaitPolls = 2000, AwaitPollMs = 10;  // 20 s at most
constexpr std::uint32_t Released = 0, Pressed = 1;   // the button and key states on the wire

struct Named {
    const char* name;
    std::uint32_t code;
};
constexpr Named Keys[] = {{"esc", KEY_ESC},     {"tab", KEY_TAB},         {"enter", KEY_ENTER},
                          {"space", KEY_SPACE}, {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL},
                          {"alt", KEY_LEFTALT}, {"super", KEY_LEFTMETA},  {"a", KEY_A},
                          {"x", KEY_X},         {"z", KEY_Z}};
constexpr Named Buttons[] = {{"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};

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

void Sleep(long ms) {
    const timespec pause{static_cast<time_t>(ms / 1000), ms % 1000 * 1000000L};
    nanosleep(&pause, nullptr);
}

bool Lookup(const Named* table, std::size_t size, const std::string& name, std::uint32_t& code) {
    for (std::size_t i = 0; i < size; ++i)
        if (name == table[i].name) {
            code = table[i].code;
            return true;
        }
    return false;
}

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

struct Step {
    std::string verb, file;
    double value[2] = {0, 0};
    std::uint32_t code = 0;
};

// Reads every step before anything is sent: a mistyped step must not leave half a gesture done.
bool ParseSteps(const std::vector<std::string>& args, std::vector<Step>& steps) {
    std::size_t i = 0;
    while (i < args.size()) {
        Step step;
        step.verb = args[i++];
        const std::string& v = step.verb;
        int numbers = 0;
        if (v == "move" || v == "motion_absolute") numbers = 2;
        else if (v == "pause") numbers = 1;
        else if (v == "await" || v == "button" || v == "press" || v == "release" || v == "key" || v == "keydown" ||
                 v == "keyup") {
            if (i >= args.size()) return false;
            const std::string& what = args[i++];
            double number = 0;
            if (v == "await") step.file = what;
            else if (v == "button" || v == "press" || v == "release") {
                if (!Lookup(Buttons, sizeof Buttons / sizeof *Buttons, what, step.code)) return false;
            } else if (!Lookup(Keys, sizeof Keys / sizeof *Keys, what, step.code)) {
                if (!ParseNumber(what, number) || number <= 0) return false;
                step.code = static_cast<std::uint32_t>(number);
            }
        } else return false;
        for (int n = 0; n < numbers; ++n)
            if (i >= args.size() || !ParseNumber(args[i++], step.value[n])) return false;
        if (v == "pause" && step.value[0] < 0) return false;
        steps.push_back(step);
    }
    return !steps.empty();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: fake_input_helper STEP...\n"
                 "  move DX DY | motion_absolute X Y | button left|right|middle | press B | release B\n"
                 "  key NAME | keydown NAME | keyup NAME | pause MS | await FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    if (!ParseSteps(std::vector<std::string>(argv + 1, argv + argc), steps)) return Usage();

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
    Sleep(SettleMs);

    bool connected = true;
    for (const Step& step : steps) {
        const double* v = step.value;
        const std::string& verb = step.verb;
        if (verb == "pause") {
            Sleep(static_cast<long>(v[0]));
            continue;
        }
        if (verb == "await") {
            int polls = 0;
            while (access(step.file.c_str(), F_OK) != 0 && polls++ < AwaitPolls) Sleep(AwaitPollMs);
            if (access(step.file.c_str(), F_OK) != 0) {
                std::fprintf(stderr, "fake_input_helper: %s did not appear\n", step.file.c_str());
                return 1;
            }
            continue;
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
