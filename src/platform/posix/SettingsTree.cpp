// The key tree's lookups, by comparing folded names.
#include "SettingsTree.h"

namespace Posix {
namespace {

bool SameName(const std::string& a, const std::string& b) { return FoldName(a) == FoldName(b); }

}  // namespace

// Only A to Z change, so the bytes of non-ASCII characters must match exactly for two names to be
// the same.
std::string FoldName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

const Key* SettingsTree::Find(const std::string& keyPath) const {
    for (const Key& key : keys_)
        if (SameName(key.Path, keyPath)) return &key;
    return nullptr;
}

// A key also exists when it is only the parent of a listed one, which Find alone would miss.
bool SettingsTree::KeyExists(const std::string& keyPath) const {
    const std::string wanted = FoldName(keyPath);
    for (const Key& key : keys_) {
        const std::string path = FoldName(key.Path);
        if (path == wanted) return true;
        // With Software\App listed, "software" matches because a backslash follows it, but "soft"
        // does not, since the next character is "w". The size test keeps that index inside the
        // path.
        if (path.size() > wanted.size() && path.compare(0, wanted.size(), wanted) == 0 &&
            path[wanted.size()] == '\\')
            return true;
    }
    return false;
}

bool SettingsTree::KeyListed(const std::string& keyPath) const { return Find(keyPath) != nullptr; }

void SettingsTree::AddKey(const std::string& keyPath) {
    // A path differing only in case adds nothing, and the first spelling stays.
    if (Find(keyPath) == nullptr) keys_.push_back(Key{keyPath, {}});
}

const Platform::StoredValue* SettingsTree::FindValue(const std::string& keyPath,
                                                     const std::string& name) const {
    const Key* key = Find(keyPath);
    if (key == nullptr) return nullptr;
    for (const NamedValue& named : key->Values)
        if (SameName(named.Name, name)) return &named.Value;
    return nullptr;
}

bool SettingsTree::ValueListed(const std::string& keyPath, const std::string& name) const {
    return FindValue(keyPath, name) != nullptr;
}

bool SettingsTree::PutValue(const std::string& keyPath, const std::string& name,
                            const Platform::StoredValue& value) {
    if (!KeyExists(keyPath)) return false;
    // A key that exists only as a parent has no entry yet; adding it here means the Find below
    // cannot return null.
    AddKey(keyPath);
    Key& key = const_cast<Key&>(*Find(keyPath));
    for (NamedValue& named : key.Values) {
        if (SameName(named.Name, name)) {
            // The value is replaced in place, so its position and the stored spelling of its name
            // stay.
            named.Value = value;
            return true;
        }
    }
    key.Values.push_back(NamedValue{name, value});
    return true;
}

}  // namespace Posix
