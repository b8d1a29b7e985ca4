// The Linux command line of the screen-saver hosts: any arguments and any $XSCREENSAVER_WINDOW
// give one clear outcome. A hosted run names a window id that X could hand out (or the root),
// becomes the full-screen switch and nothing else; a failure says why in one line; arguments
// without a hosted switch reach the program exactly as given, but for the display switches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/posix/hosts/HostArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NUL separates the arguments; the first piece is $XSCREENSAVER_WINDOW, "-" for unset.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) pieces.emplace_back();
        else pieces.back() += static_cast<char>(data[i]);
    }
    const std::string environment = pieces.front();
    std::vector<std::string> argv = {"prism-chorus"};
    argv.insert(argv.end(), pieces.begin() + 1, pieces.end());
    const char* variable = environment == "-" ? nullptr : environment.c_str();

    const HostArguments::Invocation run = HostArguments::Translate(argv, variable);
    using HostArguments::Action;
    if (run.Do == Action::Fail) {
        Require(!run.Error.empty() && run.Error.find('\n') == std::string::npos, "a failure says why in one line");
        return 0;
    }
    if (run.Hosted) {
        Require(run.Do == Action::Program, "a hosted run runs the program");
        Require(run.Arguments.size() == 2 && run.Arguments[1] == "/s", "a hosted run is the full-screen switch");
        Require(run.Window < (1ul << 29), "a hosted window is an id X could hand out");
    } else if (run.Do == Action::Program) {
        // The display switches and their values are ours; everything else reaches the program.
        std::vector<std::string> rest;
        for (std::size_t i = 0; i < argv.size(); ++i) {
            if (i > 0 && (argv[i] == "--backend" || argv[i] == "--output")) ++i;
            else rest.push_back(argv[i]);
        }
        Require(run.Arguments == rest, "arguments without a hosted switch reach the program as given");
    }
    unsigned long window = 0;
    if (HostArguments::ParseWindowId(environment, window))
        Require(window != 0 && window < (1ul << 29), "a parsed window id is one X could hand out");
    return 0;
}
