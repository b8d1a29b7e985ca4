// prism-chorus --autostart DURATION|off: the user's XDG autostart entry that runs the idle
// watcher at each login (GNOME, KDE Plasma and most desktops read these entries). Written only
// when asked, atomically; a run that finds the entry as wanted changes nothing.
#pragma once

#include <string>

namespace Idle {

// The entry's file: $XDG_CONFIG_HOME/autostart/prism-chorus.desktop, or ~/.config/... when
// that is unset or not a full path; empty when neither gives a full path.
std::string AutostartPath(const char* xdgConfigHome, const char* home);

// An argument of the entry's Exec line, quoted and escaped as the desktop-entry format wants.
std::string ExecArgument(const std::string& word);

// The whole entry for the program at `programPath` watching for `seconds` of idle; empty when
// the path cannot stand in an entry (a control character in it).
std::string AutostartEntry(const std::string& programPath, unsigned seconds);

struct AutostartOutcome {
    bool Ok = false;
    bool Changed = false;
    std::string Message;  // what was done, or the error; one line naming the file
};
// Writes `text` as the entry at `path` (a link is followed), unless it already holds exactly
// that; the folders are made when missing.
AutostartOutcome WriteAutostart(const std::string& path, const std::string& text, const std::string& idleText);
// Removes the entry; no entry is no change.
AutostartOutcome RemoveAutostart(const std::string& path);

// prism-chorus --autostart: seconds, or off; says what it did, returns the exit code (0 or 1).
int Autostart(bool off, unsigned seconds);

}  // namespace Idle
