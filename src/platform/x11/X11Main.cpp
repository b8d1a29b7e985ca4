// The Linux entry point: keeps the arguments for the command line, opens the display,
// installs the termination handlers and runs the program.
#include "X11Internal.h"

#include <cstdio>
#include <vector>

namespace {

std::vector<std::string>& Arguments() {
    static auto* arguments = new std::vector<std::string>;
    return *arguments;
}

// An argument that the framework's splitting would cut apart (or drop, when empty) goes in
// double quotes, which that splitting removes again.
bool NeedsQuotes(const std::string& argument) {
    if (argument.empty()) return true;
    for (unsigned char c : argument)
        if (c <= ' ' || c == 0x7F) return true;
    return false;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its patterns' element arrays as offsets from the pattern, not as pointers,
// so the leak checker takes every live font pattern for a leak. Nothing else is excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace Platform {

std::string CommandLine() {
    std::string line;
    for (const std::string& argument : Arguments()) {
        if (!line.empty()) line += ' ';
        if (NeedsQuotes(argument)) line += '"' + argument + '"';
        else line += argument;
    }
    return line;
}

}  // namespace Platform

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) Arguments().emplace_back(argv[i]);
    if (!X11Backend::OpenConnection()) {
        std::fprintf(stderr, "prism-chorus: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    X11Backend::InstallSignalHandlers();
    return Platform::ApplicationMain();
}
