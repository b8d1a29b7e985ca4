// The settings dialog's layout as built (PRISM_SETTEI_LAYOUT), and the words it draws: for the
// text tests, which draw exactly what the dialog draws.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string LayoutText() {
    std::ifstream in(PRISM_SETTEI_LAYOUT);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every quoted string of the layout's captions, items and hints: the words the dialog draws.
inline std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    std::istringstream lines(LayoutText());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::string key = line.substr(start);
        if (key.rfind("Caption =", 0) != 0 && key.rfind("Items =", 0) != 0 && key.rfind("Hint =", 0) != 0) continue;
        for (std::size_t open = line.find('\''); open != std::string::npos; open = line.find('\'', open)) {
            const std::size_t close = line.find('\'', open + 1);
            if (close == std::string::npos) break;
            texts.push_back(line.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return texts;
}
