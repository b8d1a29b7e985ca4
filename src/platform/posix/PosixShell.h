// The children the shell launcher starts (PosixShell.cpp): the backend's event loop reaps
// them when SIGCHLD wakes it.
#pragma once

namespace Posix {

void ReapChildren();

}  // namespace Posix
