// The Linux command line: the switches of the screen-saver hosts (--root, --window-id, the
// colour choice), the display switches (--backend, --output), --add-to-xscreensaver, the idle
// watcher's --idle and --autostart, and --help/--version, turned into the program's own switches and the host's window. Nothing here
// needs a display, so the unit tests compile HostArguments.cpp alone.
#pragma once

#include <string>
#include <vector>

namespace HostArguments {

enum class Action { Program, Help, Version, AddToXScreenSaver, Idle, Autostart, Fail };
enum class Colours { Stored, Random, Cycle };
enum class Backend { Any, X11, Wayland };

struct Invocation {
    Action Do = Action::Program;
    // What the program reads through ParamStr, program path first: the arguments as given,
    // or the full-screen switch for a hosted run.
    std::vector<std::string> Arguments;
    bool Hosted = false;
    unsigned long Window = 0;  // the host's window; 0 in a hosted run means the root window
    Colours Colour = Colours::Stored;
    Backend Display = Backend::Any;  // --backend: the one display system to use
    std::string Output;              // --output: the Wayland output the notes fly on
    unsigned IdleSeconds = 0;   // --idle and --autostart: the idle time before the saver starts
    bool AutostartOff = false;  // --autostart off
    std::string Error;  // for Fail: one line saying what is wrong
};

// argv as given; xscreensaverWindow is $XSCREENSAVER_WINDOW, nullptr when it is unset.
Invocation Translate(std::vector<std::string> argv, const char* xscreensaverWindow);

// An X window id in hex ("0x1e00007") or decimal ("31457287"). False for anything else,
// 0 included, and for values no X server hands out (ids have 29 bits).
bool ParseWindowId(const std::string& text, unsigned long& window);

// An idle time as a person writes it: minutes ("10"), or with a unit ("90s", "10m"), from one
// second to a day. False for anything else.
bool ParseDuration(const std::string& text, unsigned& seconds);
// The same time written back in its shortest form ("10m", "90s"), as ParseDuration reads it.
std::string DurationText(unsigned seconds);

std::string Usage();
std::string VersionText();

}  // namespace HostArguments
