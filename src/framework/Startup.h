// The process's start: the backend's main (or WinMain) prepares the platform and calls
// ApplicationMain, which makes the application object and hands over to the program. The one
// framework header a backend includes, as its main is where the framework is started.
#pragma once

// Runs the program and destroys its forms, whichever way it left; the result is the exit code.
// Defined by the framework (Startup.cpp).
int ApplicationMain();

// The program's own entry point. The program defines it (src/Modes.cpp), not the framework;
// the start-up calls it once with the application object made, and its result is the
// process's exit code.
int ProgramMain();
