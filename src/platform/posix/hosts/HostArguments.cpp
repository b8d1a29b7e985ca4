// The Linux command line. A screen-saver host (XScreenSaver, xsecurelock, MATE) starts a saver
// with --root or --window-id; such a run is the full-screen saver drawn into the host's window.
// Every other command line goes to the program as given, where the Windows switches decide.
#include "HostArguments.h"

namespace HostArguments {
namespace {

constexpr const char* AddSwitch = "--add-to-xscreensaver";
constexpr const char* IdleSwitch = "--idle";
constexpr const char* AutostartSwitch = "--autostart";
// A day: longer than any screen stays on unattended, and far inside what the idle protocols'
// 32-bit milliseconds hold.
constexpr unsigned LongestIdle = 24 * 60 * 60;

bool IsRoot(const std::string& a) { return a == "--root" || a == "-root"; }
bool IsWindowId(const std::string& a) { return a == "--window-id" || a == "-window-id"; }

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Outside text as an error line shows it: control characters as \xNN, so a newline or a
// terminal's escape sequence in an argument can neither break the line nor act on the terminal.
std::string Shown(const std::string& text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

Invocation Failure(std::string error) {
    Invocation run;
    run.Do = Action::Fail;
    run.Error = std::move(error);
    return run;
}

// Takes the display switches out of the command line, wherever they stand: they are ours, and
// the program's switches must reach it in their places (ParamStr(1) is the mode).
bool TakeDisplaySwitches(std::vector<std::string>& argv, Invocation& run) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        const bool backend = a == "--backend", output = a == "--output";
        if (i == 0 || (!backend && !output)) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= argv.size()) {
            run = Failure(a + (backend ? " needs x11 or wayland" : " needs an output's name"));
            return false;
        }
        const std::string& value = argv[++i];
        if (output) {
            run.Output = value;
        } else if (value == "x11") {
            run.Display = Backend::X11;
        } else if (value == "wayland") {
            run.Display = Backend::Wayland;
        } else {
            run = Failure("--backend takes x11 or wayland, not '" + Shown(value) + "'");
            return false;
        }
    }
    argv = std::move(rest);
    return true;
}

// --idle DURATION and --autostart DURATION|off, given as the first argument.
Invocation IdleSwitches(const std::vector<std::string>& argv, Invocation run) {
    const std::string& name = argv[1];
    const bool autostart = name == AutostartSwitch;
    if (argv.size() < 3)
        return Failure(name + (autostart ? " needs an idle time (10m, 90s) or off" : " needs an idle time (10m, 90s)"));
    if (argv.size() > 3) return Failure("'" + Shown(argv[3]) + "' after " + name + " " + Shown(argv[2]) + " is not understood");
    const std::string& value = argv[2];
    run.Do = autostart ? Action::Autostart : Action::Idle;
    if (autostart && value == "off") {
        run.AutostartOff = true;
        return run;
    }
    if (!ParseDuration(value, run.IdleSeconds))
        return Failure("'" + Shown(value) + "' is not an idle time: give minutes (10) or a number with s or m " +
                       "(90s, 10m), from 1s to 24 hours");
    return run;
}

}  // namespace

bool ParseDuration(const std::string& text, unsigned& seconds) {
    std::size_t digits = 0;
    unsigned long value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<unsigned long>(text[digits] - '0');
        if (value > LongestIdle) return false;
        ++digits;
    }
    if (digits == 0) return false;
    const std::string unit = text.substr(digits);
    unsigned long scale = 0;
    if (unit.empty() || unit == "m") scale = 60;
    else if (unit == "s") scale = 1;
    else return false;
    value *= scale;
    if (value == 0 || value > LongestIdle) return false;
    seconds = static_cast<unsigned>(value);
    return true;
}

std::string DurationText(unsigned seconds) {
    return seconds % 60 == 0 ? std::to_string(seconds / 60) + "m" : std::to_string(seconds) + "s";
}

bool ParseWindowId(const std::string& text, unsigned long& window) {
    int base = 10;
    std::size_t i = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    if (i >= text.size()) return false;
    // X resource ids keep their top three bits clear.
    constexpr unsigned long Largest = 0x1FFFFFFF;
    unsigned long value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return false;
        value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
        if (value > Largest) return false;
    }
    if (value == 0) return false;
    window = value;
    return true;
}

Invocation Translate(std::vector<std::string> argv, const char* xscreensaverWindow) {
    const std::string program = argv.empty() ? std::string("prism-chorus") : argv[0];
    Invocation run;
    if (!TakeDisplaySwitches(argv, run)) return run;
    run.Arguments = argv.empty() ? std::vector<std::string>{program} : argv;

    bool hosted = false;
    for (std::size_t i = 1; i < argv.size(); ++i)
        if (IsRoot(argv[i]) || IsWindowId(argv[i])) hosted = true;
    if (!hosted) {
        // Only a first argument of --help or --version speaks to us; anything else is for
        // the program's own switches, which open the settings for what they do not know.
        if (argv.size() > 1 && argv[1] == "--help") run.Do = Action::Help;
        else if (argv.size() > 1 && argv[1] == "--version") run.Do = Action::Version;
        else if (argv.size() > 1 && (argv[1] == IdleSwitch || argv[1] == AutostartSwitch)) return IdleSwitches(argv, run);
        else if (argv.size() > 1 && argv[1] == AddSwitch) {
            if (argv.size() > 2) return Failure(std::string(AddSwitch) + " takes nothing after it");
            run.Do = Action::AddToXScreenSaver;
        }
        return run;
    }

    // A host gets a saver or a clear refusal, never a dialog on the screen it has blanked:
    // every argument of a hosted command line must be understood.
    bool root = false;
    bool named = false;
    unsigned long window = 0;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--help") {
            run.Do = Action::Help;
            return run;
        }
        if (a == "--version") {
            run.Do = Action::Version;
            return run;
        }
        if (IsRoot(a)) {
            root = true;
        } else if (IsWindowId(a)) {
            if (i + 1 >= argv.size()) return Failure(Shown(a) + " needs a window id");
            const std::string& id = argv[++i];
            if (!ParseWindowId(id, window))
                return Failure("'" + Shown(id) + "' is not a window id (give it in hex, 0x1e00007, or in decimal)");
            named = true;
        } else if (a == "--cycle") {
            run.Colour = Colours::Cycle;
        } else if (a == "--random") {
            run.Colour = Colours::Random;
        } else {
            return Failure("unknown argument '" + Shown(a) + "'");
        }
    }
    // The host's preview names its window; that wins over --root, whatever the order.
    if (!named && root && xscreensaverWindow != nullptr && *xscreensaverWindow != '\0') {
        if (!ParseWindowId(xscreensaverWindow, window))
            return Failure("XSCREENSAVER_WINDOW ('" + Shown(xscreensaverWindow) + "') is not a window id");
    }
    run.Hosted = true;
    run.Window = window;
    run.Arguments = {program, "/s"};
    return run;
}

std::string Usage() {
    return "Usage: prism-chorus [SWITCH]\n"
           "Prism Chorus: ten coloured notes drift through a band across a black screen.\n"
           "\n"
           "  /s                  the saver, full screen (a mouse move, click or key ends it)\n"
           "  /c                  the settings dialog (also with no switch)\n"
           "  /p ID               draw into the X window ID (decimal)\n"
           "\n"
           "On Wayland (sway, Hyprland, KDE: started by swayidle or hypridle):\n"
           "  --output NAME       the output the notes fly on (default: the first one;\n"
           "                      every other output is covered black)\n"
           "  --backend x11|wayland  use this display system only (default: Wayland where\n"
           "                      $WAYLAND_DISPLAY is set and the saver can run there, else X11)\n"
           "\n"
           "Run by a screen-saver host (XScreenSaver, xsecurelock, MATE, swaylock-plugin):\n"
           "  --root              draw into $XSCREENSAVER_WINDOW, or the root window; under\n"
           "                      swaylock-plugin into the surface it hands over\n"
           "  --window-id ID      draw into window ID (hex 0x... or decimal)\n"
           "  --cycle, --random   colours that cycle, or a random colour for each note,\n"
           "                      instead of the stored setting, for this run\n"
           "  --help, --version   this text, or the version\n"
           "\n"
           "  --add-to-xscreensaver\n"
           "                      add Prism Chorus to your own XScreenSaver list of savers\n"
           "                      (~/.xscreensaver; made from the system's list if missing)\n"
           "\n"
           "Where the desktop starts no saver itself (GNOME, KDE Plasma without swayidle):\n"
           "  --idle TIME         watch the session and start the saver each time it has been\n"
           "                      idle that long; TIME is minutes (10) or 90s, 10m\n"
           "  --autostart TIME    start '--idle TIME' at each login (an entry in\n"
           "                      ~/.config/autostart); --autostart off removes it\n";
}

std::string VersionText() { return "Prism Chorus " PRISM_VERSION "\n"; }

}  // namespace HostArguments
