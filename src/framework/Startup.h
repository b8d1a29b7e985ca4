// The process's start: the platform's main calls Platform::ApplicationMain (Startup.cpp),
// which makes the application object and hands over to the program.
#pragma once

// The program's own entry point. The program defines it (src/main.cpp), not the framework;
// the start-up calls it once with the application object made, and its result is the
// process's exit code.
int ProgramMain();
