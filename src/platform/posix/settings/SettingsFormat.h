// The settings file's text: reading it into a key tree and writing a key tree back, as pure
// functions (no file is touched here). The format is described in SettingsFormat.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "SettingsTree.h"

namespace Posix {

constexpr std::size_t MaxSettingsLine = 1024;       // bytes, without the line end
constexpr std::size_t MaxSettingsFile = 64 * 1024;  // bytes

// False for text this program would not have written; the tree is then left empty.
bool ParseSettings(const std::string& text, SettingsTree& tree);
// False when a key path or value name cannot be written in the format, or the text would
// be refused when read back; problem then says why.
bool WriteSettings(const SettingsTree& tree, std::string& text, std::string& problem);

// Names joined by single backslashes, with no control characters.
bool ValidKeyPath(const std::string& keyPath);

}  // namespace Posix
