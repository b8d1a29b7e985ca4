// Faults of a file system on demand, for the settings file's tests: link() and rename() are
// wrapped when the test program is linked (-Wl,--wrap), so a test can take hard links away or
// make one rename fail, as a FAT stick or a folder turned read-only between two calls would.
// Each fault counts the calls it answered, so a test sees that its fault was met.
#pragma once

#include <string>

namespace FileFaults {

// link() fails with this errno (0: it works).
extern int LinkError;
// rename() onto this path fails with RenameError (empty: every rename works).
extern std::string RenameOnto;
extern int RenameError;
// How many calls the faults above answered.
extern int LinksRefused;
extern int RenamesRefused;
// The latest rename asked for, failed or not: where a save put its temporary file.
extern std::string LastRenameFrom;
extern std::string LastRenameTo;

// Every call works again.
void Clear();

}  // namespace FileFaults
