// The idle watcher's loop, for any idle source: the real ones, and a fake one in the tests.
#pragma once

#include "IdleSource.h"

#include <string>
#include <vector>

namespace Idle {

// The program the watcher starts, and its arguments (the first one its name).
struct Command {
    std::string Path;
    std::vector<std::string> Arguments;
};

// The loop, for any source: polls the source and `wakeFd` (the signal pipe of
// Posix::CatchSignals) with no timeout, starts `saver` on each idle time while none runs,
// and returns 0 once a termination signal came or the session went, after the saver it
// started has had SIGTERM and has been reaped.
int Watch(Source& source, const Command& saver, int wakeFd);

}  // namespace Idle
