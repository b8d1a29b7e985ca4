// The Linux settings file: a plain-text mirror of the registry keys and typed values the
// program keeps, with its parser, writer and file handling exposed for the tests. Nothing
// here needs X, so the tests compile X11Settings.cpp on its own.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace X11Settings {

struct NamedValue {
    std::string Name;
    Platform::StoredValue Value;
};
struct Key {
    std::string Path;  // as first spelt; compared without regard to ASCII letter case
    std::vector<NamedValue> Values;
};
// Keys in file order. A key also exists when only keys below it are listed.
struct Document {
    std::vector<Key> Keys;
};

// False for text this program would not have written; document is then left empty.
bool Parse(const std::string& text, Document& document);
// False when a key path or value name cannot be written in the format.
bool Serialise(const Document& document, std::string& text);

bool KeyExists(const Document& document, const std::string& keyPath);
void AddKey(Document& document, const std::string& keyPath);  // when missing
const Platform::StoredValue* FindValue(const Document& document, const std::string& keyPath,
                                       const std::string& name);
// False when the key does not exist.
bool PutValue(Document& document, const std::string& keyPath, const std::string& name,
              const Platform::StoredValue& value);

// Fixes a value for this run (a host's --cycle or --random): reads of it, and of its key and
// the keys above it, are answered from memory; the file is neither read nor written for them.
void FixValue(const std::string& keyPath, const std::string& name, const Platform::StoredValue& value);

// $XDG_CONFIG_HOME/prism-chorus/settings.ini, or $HOME/.config/...; empty when neither is set.
std::string SettingsPath();

enum class ReadOutcome { Read, Absent, Unreadable };
ReadOutcome ReadSettingsFile(const std::string& path, std::string& text);
// Replaces the file whole through a temporary file in the same folder, creating the folder
// (mode 0700) when missing. False when anything fails; the old file is then untouched.
bool WriteSettingsFile(const std::string& path, const std::string& text);

}  // namespace X11Settings
