// The settings file on disk: where it is, reading it, and replacing it whole so that a crash
// at any moment leaves either the old file or the new one. Errors carry the system's text.
#pragma once

#include <string>

namespace Posix {

// $XDG_CONFIG_HOME/prism-chorus/settings.ini, or $HOME/.config/...; empty when neither is
// set to an absolute path (a relative one counts as unset).
std::string SettingsPath();

enum class FileRead { Read, Absent, Unreadable };
// Reads at most one byte more than a usable file may hold: enough to refuse a larger one.
FileRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error);

// Whether a save could replace the file: the nearest folder that exists on the path of the
// file (where its symbolic links lead) is one we may write into.
bool SettingsFolderWritable(const std::string& path, std::string& error);

// Replaces the file through a temporary file in the same folder (flushed, then renamed over
// it), making the whole folder path (mode 0700) when missing. Where the path is a symbolic
// link, the file it leads to is replaced, in that file's folder, and the link stays. keepOld
// keeps the present file as "<file>.bad" first. False when anything fails; the old file is
// then still in its place.
bool WriteSettingsFile(const std::string& path, const std::string& text, bool keepOld,
                       std::string& error);

// Links in a chain longer than this are taken for a loop, as the kernel takes them.
constexpr int MaxLinkHops = 40;

// A save's temporary file for the file `name` is named TemporaryPrefix(name) and six letters
// or digits (".settings.ini.prism-chorus-Ab12Cd"): a name no person gives a copy of theirs.
std::string TemporaryPrefix(const std::string& name);
bool IsTemporaryName(const std::string& entry, const std::string& name);

// A temporary file of ours (a name as above, a regular file of this user) older than this
// was left by a save that was killed; a save removes it. Younger ones may belong to a save
// running now in another process. Any other name beside the file is the user's and stays.
constexpr int StaleTemporarySeconds = 60;
void RemoveStaleTemporaries(const std::string& path);

}  // namespace Posix
