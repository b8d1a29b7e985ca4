// Signals, for every Linux backend: the handlers only record what came and write to a pipe
// that the backend's queue polls beside its display connection, so a signal ends the run
// through the same close as a user's input, with exit 0.
#pragma once

namespace Posix {

// Installs the handlers; main does it first of all, so a signal at any moment is caught.
void CatchSignals();
void CatchResetSignal();  // SIGUSR1, in a hosted run only
// The handlers write to this pipe; the queue polls its read end.
int WakeFd();
// Takes what the handlers recorded (and reaps finished children) without reading the pipe.
void TakeSignals();
// Reads the pipe empty, takes the signals, and tells whether a termination request came in
// that the queue has not yet turned into close messages.
bool DrainWakeups();
void RequestTermination();  // as SIGTERM does
bool TakeTermination();     // true once for each request, for the one who closes the windows
bool TerminationSeen();     // whether the run was ever asked to end
bool TakeReset();

}  // namespace Posix
