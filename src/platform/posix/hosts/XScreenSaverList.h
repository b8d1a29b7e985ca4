// Adding Prism Chorus to a user's own XScreenSaver list (~/.xscreensaver, `programs:`), for
// prism-chorus --add-to-xscreensaver. The system's list is XScreenSaver's app-defaults file,
// which belongs to its package and is only read here. Plain C++ and POSIX: no X needed.
#pragma once

#include <string>

namespace XScreenSaverList {

// Where XScreenSaver on Debian keeps its own list: a link, kept by update-alternatives, to the
// file of the installed XScreenSaver (with or without its OpenGL savers).
constexpr const char* SystemListPath = "/etc/X11/app-defaults/XScreenSaver";

// The list's entry that runs the program at `programPath` in the daemon's window.
std::string EntryFor(const std::string& programPath);

// Whether some entry of the list in `text` already runs Prism Chorus (a program named
// prism-chorus, wherever it lives, whatever its switches, enabled or not).
bool Lists(const std::string& text);

struct Edit {
    bool Changed = false;  // false: the text is already as wanted (or Error says why not)
    std::string Text;      // the whole new file when Changed
    std::string Error;     // one line, when nothing could be made
};
// The user's file with the entry added at the end of its list, every other line kept as it
// was. userText is nullptr when the user has no file; a file without a list of its own gets
// a copy of the system's list (systemText, nullptr when there is none) to add to, since a list
// of its own replaces the system's for this user.
Edit WithEntry(const std::string* userText, const std::string* systemText, const std::string& programPath);

struct Outcome {
    bool Ok = false;
    bool Changed = false;
    std::string Message;  // what was done, or the error, one line naming the file
};
// Reads the user's file (a symbolic link is followed and the file it names is replaced),
// adds the entry and writes the file anew through a temporary file in the same folder,
// flushed to disk and renamed over it, with the old file's owner, group, mode and extended
// attributes: a crash leaves either the old file or the new one. A file that already lists
// the saver is not touched; anything but a plain file is refused. A file another program
// changed between our read and the rename is read again and the entry added to its new text,
// a few times at most; the remaining moment between the last check and the rename is not
// covered (XScreenSaver's files have no lock to take).
Outcome AddToUserList(const std::string& userFile, const std::string& systemFile, const std::string& programPath);

// prism-chorus --add-to-xscreensaver: adds this program, by the path it runs from, to
// $HOME/.xscreensaver. Says what it did on stdout, or why not on stderr; returns the exit
// code, 0 or 1.
int AddThisProgram();

}  // namespace XScreenSaverList
