// prism-chorus --idle: the watcher that starts the saver each time the session has been idle
// for the time asked, one saver at a time, and ends with its saver on a signal or a lost
// session. Linux only; it loads no display backend and no X library.
#pragma once

#include "platform/posix/hosts/HostArguments.h"

namespace Idle {

// prism-chorus --idle: the one watcher of this session (a lock), on the first source the
// session offers; the exit code.
int Run(const HostArguments::Invocation& run);

}  // namespace Idle
