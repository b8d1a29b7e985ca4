// The Windows entry point's command-line splitter: see Win32Arguments.h.
#include "Win32Arguments.h"

namespace Win32 {

// Each pass of the outer loop takes one argument; blanks alone give an empty vector.
std::vector<std::wstring> SplitArguments(const wchar_t* line) {
    const auto separator = [](wchar_t c) { return c != L'\0' && c <= L' '; };
    std::vector<std::wstring> arguments;
    for (;;) {
        while (separator(*line)) ++line;
        if (*line == L'\0') return arguments;
        std::wstring argument;
        bool quoted = false;
        // An unclosed quote runs on to the NUL, blanks included.
        for (; *line != L'\0' && (quoted || !separator(*line)); ++line) {
            // Quotes toggle even inside a word: a"b c"d gives ab cd.
            if (*line == L'"') quoted = !quoted;
            else argument += *line;
        }
        // Pushed even when empty, so "" keeps its place.
        arguments.push_back(argument);
    }
}

}  // namespace Win32
