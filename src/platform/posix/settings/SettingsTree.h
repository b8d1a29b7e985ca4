// The settings' key tree in memory: keys in file order, each with its values in order, plus
// the comment lines that stood before them, so a save gives back what the user wrote. Keys
// and names compare without regard to ASCII letter case, as in the registry, and keep the
// spelling they were first given. Lookups go through hash indexes: a file of ten thousand
// keys is read and written in time linear in its size.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

namespace Posix {

// ASCII letters lower-cased, the rest as it is: the form names are compared in.
std::string FoldName(const std::string& name);

struct NamedValue {
    std::string Name;
    Platform::StoredValue Value;
    std::string Comments;  // whole lines, each ending in '\n', that stood before this one
};

struct Key {
    std::string Path;  // names joined by single backslashes
    std::vector<NamedValue> Values;
    std::string Comments;  // as for a value
};

class SettingsTree {
public:
    // A key exists when it is listed, or when a key below it is.
    bool KeyExists(const std::string& keyPath) const;
    bool KeyListed(const std::string& keyPath) const;
    // Lists the key at the end; false when it was listed already.
    bool AddKey(const std::string& keyPath, const std::string& comments = {});
    const Platform::StoredValue* FindValue(const std::string& keyPath,
                                           const std::string& name) const;
    // False when the key does not exist. A key known only through the keys below it gets a
    // line of its own; a value keeps the spelling of its name and its place when replaced.
    bool PutValue(const std::string& keyPath, const std::string& name,
                  const Platform::StoredValue& value, const std::string& comments = {});
    // Adds a value to the key listed last, as a reader meets them; false when there is no key
    // yet or it has a value of that name already.
    bool AppendValue(const std::string& name, const Platform::StoredValue& value,
                     const std::string& comments);

    const std::vector<Key>& Keys() const { return keys_; }
    std::string Trailer;  // comment lines after the last key or value

private:
    std::vector<Key> keys_;
    // Every key that exists, folded: its place in keys_, or npos for one that is not listed.
    std::unordered_map<std::string, std::size_t> known_;
    // Per listed key (same place as in keys_): folded value name -> place in its Values.
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex_;
};

}  // namespace Posix
