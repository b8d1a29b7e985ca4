// What the input helpers share: the steps a person's gesture is made of, read whole from the
// command line before anything is sent (a mistyped step must not leave half a gesture done),
// and the waits between them. Each helper names its own verbs and what each takes.
#pragma once

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace InputSteps {

struct Named {
    const char* name;
    std::uint32_t code;
};

// The mouse's buttons, as every helper names them.
inline const std::vector<Named> Buttons = {{"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};

enum class Takes {
    Numbers,    // `numbers` numbers
    Button,     // a name from the buttons
    Key,        // a name from the keys
    KeyOrCode,  // a name from the keys, or a Linux key code
    File,       // a file's path
};

struct Verb {
    const char* name;
    Takes takes;
    int numbers = 0;
};

struct Step {
    std::string verb, file;
    double value[4] = {0, 0, 0, 0};
    std::uint32_t code = 0;
};

inline bool Lookup(const std::vector<Named>& table, const std::string& name, std::uint32_t& code) {
    for (const Named& entry : table)
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    return false;
}

inline bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// The steps of `args`, each a verb of `verbs` and what it takes; false for an unknown verb, a
// missing or malformed argument, a negative pause or no step at all.
inline bool Read(const std::vector<std::string>& args, const std::vector<Verb>& verbs, const std::vector<Named>& buttons,
                 const std::vector<Named>& keys, std::vector<Step>& steps) {
    for (std::size_t i = 0; i < args.size();) {
        Step step;
        step.verb = args[i++];
        const Verb* verb = nullptr;
        for (const Verb& known : verbs)
            if (step.verb == known.name) verb = &known;
        if (!verb) return false;
        const int wanted = verb->takes == Takes::Numbers ? verb->numbers : 1;
        if (args.size() - i < static_cast<std::size_t>(wanted)) return false;
        switch (verb->takes) {
            case Takes::Numbers:
                for (int n = 0; n < verb->numbers && n < 4; ++n)
                    if (!ParseNumber(args[i++], step.value[n])) return false;
                break;
            case Takes::Button:
                if (!Lookup(buttons, args[i++], step.code)) return false;
                break;
            case Takes::Key:
            case Takes::KeyOrCode: {
                const std::string& name = args[i++];
                double code = 0;
                if (Lookup(keys, name, step.code)) break;
                if (verb->takes == Takes::Key || !ParseNumber(name, code) || code <= 0 || code > 0xFFFF) return false;
                step.code = static_cast<std::uint32_t>(code);
                break;
            }
            case Takes::File:
                step.file = args[i++];
                break;
        }
        if (step.verb == "pause" && step.value[0] < 0) return false;
        steps.push_back(step);
    }
    return !steps.empty();
}

inline void Sleep(long ms) {
    const timespec pause{static_cast<time_t>(ms / 1000), ms % 1000 * 1000000L};
    nanosleep(&pause, nullptr);
}

inline std::uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The test says when it is ready for the next step by making a file; false when it has not
// after 20 s.
inline bool Await(const std::string& file) {
    constexpr int Polls = 2000, PollMs = 10;
    for (int polls = 0; access(file.c_str(), F_OK) != 0; ++polls) {
        if (polls == Polls) return false;
        Sleep(PollMs);
    }
    return true;
}

}  // namespace InputSteps
