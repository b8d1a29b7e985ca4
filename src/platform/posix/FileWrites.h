// Writing a file whole, as the settings file, the user's XScreenSaver list and the login entry
// are written: every byte of a text, the folder flushed after a rename, a link followed to the
// file it names (which is the one replaced, so the link stays a link), and this program's own
// path. The callers keep their own rules for temporary names and for what they replace.
#pragma once

#include <string>

namespace Posix {

// "cannot <what> <path>: <the system's text for errno>", the form these files' errors take.
std::string CannotError(const std::string& what, const std::string& path);

// Writes all of text, going on after a signal; false with errno set when a write fails.
bool WriteAll(int fd, const std::string& text);

// Makes a rename in the folder durable. The new file is complete either way, so a failure here
// is not reported.
void SyncFolder(const std::string& folder);

// The file a symbolic link at path leads to, or path itself when it is no link. False, with
// the reason in error, when a link leads to no file.
bool LinkedFile(const std::string& path, std::string& file, std::string& error);

// This program's own file, links resolved: what a list or an entry should run.
bool ThisProgram(std::string& path);

}  // namespace Posix
