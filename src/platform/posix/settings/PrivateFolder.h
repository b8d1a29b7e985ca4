// Folders of our own: made whole, however many levels are missing, readable by the user only.
#pragma once

#include <string>

namespace Posix {

// Makes every missing folder of the path, each with mode 0700; folders that exist are left
// as they are. False with error (the OS's words) when a level cannot be made or is no folder.
bool MakePrivatePath(const std::string& folder, std::string& error);

// "<what> <path>: <the system's text for code>", the form every error of this folder takes.
std::string OsError(const std::string& what, const std::string& path, int code);

}  // namespace Posix
