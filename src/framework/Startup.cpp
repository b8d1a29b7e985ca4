// ApplicationMain: the application object lives exactly as long as the program's
// entry point runs, and its end frees the forms whatever way the program left.
#include "Startup.h"

#include "Application.h"

int ApplicationMain() {
    Application = new TApplication();
    int exitCode = 0;
    try {
        exitCode = ProgramMain();
    } catch (...) {
        delete Application;
        Application = nullptr;
        throw;
    }
    delete Application;
    Application = nullptr;
    return exitCode;
}
