// The Linux command line: the switches of the screen-saver hosts (--root, --window-id, the
// colour choice) and --help/--version, turned into the program's own full-screen switch and
// the host's window; and --add-to-xscreensaver. Nothing here needs X, so the unit tests
// compile X11Arguments.cpp alone.
#pragma once

#include <string>
#include <vector>

namespace X11Arguments {

enum class Action { Program, Help, Version, AddToXScreenSaver, Fail };
enum class Colours { Stored, Random, Cycle };

struct Invocation {
    Action Do = Action::Program;
    // What the program reads through ParamStr, program path first: the arguments as given,
    // or the full-screen switch for a hosted run.
    std::vector<std::string> Arguments;
    bool Hosted = false;
    unsigned long Window = 0;  // the host's window; 0 in a hosted run means the root window
    Colours Colour = Colours::Stored;
    std::string Error;  // for Fail: one line saying what is wrong
};

// argv as given; xscreensaverWindow is $XSCREENSAVER_WINDOW, nullptr when it is unset.
Invocation Translate(const std::vector<std::string>& argv, const char* xscreensaverWindow);

// An X window id in hex ("0x1e00007") or decimal ("31457287"). False for anything else,
// 0 included, and for values no X server hands out (ids have 29 bits).
bool ParseWindowId(const std::string& text, unsigned long& window);

std::string Usage();
std::string VersionText();

}  // namespace X11Arguments
