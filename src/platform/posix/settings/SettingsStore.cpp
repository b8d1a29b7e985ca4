// The store's rules: load the text, answer from its key tree, and write the whole text again
// only when a value is set.
#include "SettingsStore.h"

#include "SettingsFormat.h"

namespace Posix {

using Platform::StoreResult;

SettingsStore::Loaded SettingsStore::Load(SettingsTree& tree) {
    std::string text;
    switch (medium_.Read(text)) {
    case SettingsMedium::Found::Absent: tree = SettingsTree{}; return Loaded::Usable;
    case SettingsMedium::Found::Unreadable: return Loaded::Unreadable;
    case SettingsMedium::Found::Text: break;
    }
    // An unusable text reads as no text at all; it stays as it is until a save.
    return ParseSettings(text, tree) ? Loaded::Usable : Loaded::Unusable;
}

bool SettingsStore::Exists(const SettingsTree& stored, const std::string& keyPath) const {
    return stored.KeyExists(keyPath) || created_.KeyExists(keyPath);
}

StoreResult SettingsStore::Fail(const std::string& error) {
    error_ = error;
    return StoreResult::Failed;
}

StoreResult SettingsStore::CreateKey(const std::string& keyPath) {
    SettingsTree stored;
    if (Load(stored) == Loaded::Unreadable) return Fail(medium_.Error());
    if (Exists(stored, keyPath)) return StoreResult::Ok;
    if (!ValidKeyPath(keyPath)) return Fail("the key name '" + keyPath + "' cannot be stored");
    if (!medium_.Writable()) return Fail(medium_.Error());
    created_.AddKey(keyPath);
    return StoreResult::Ok;
}

// A key may be written when the text may be replaced; otherwise it is as read-only as a
// registry key the user may only read.
StoreResult SettingsStore::OpenKey(const std::string& keyPath) {
    SettingsTree stored;
    if (Load(stored) == Loaded::Unreadable) return Fail(medium_.Error());
    if (!Exists(stored, keyPath)) return StoreResult::Missing;
    return medium_.Writable() ? StoreResult::Ok : Fail(medium_.Error());
}

StoreResult SettingsStore::QueryValue(const std::string& keyPath, const std::string& name,
                                      Platform::StoredValue& value) {
    SettingsTree stored;
    if (Load(stored) != Loaded::Usable) return StoreResult::Missing;
    const Platform::StoredValue* found = stored.FindValue(keyPath, name);
    if (found == nullptr) return StoreResult::Missing;
    value = *found;
    return StoreResult::Ok;
}

StoreResult SettingsStore::SetValue(const std::string& keyPath, const std::string& name,
                                    const Platform::StoredValue& value) {
    SettingsTree tree;
    const Loaded loaded = Load(tree);
    if (loaded == Loaded::Unreadable) return Fail(medium_.Error());
    if (!Exists(tree, keyPath)) return StoreResult::Missing;
    for (const Key& key : created_.Keys())
        if (!tree.KeyExists(key.Path)) tree.AddKey(key.Path);
    tree.PutValue(keyPath, name, value);
    std::string text, problem;
    if (!WriteSettings(tree, text, problem)) return Fail(problem);
    if (!medium_.Write(text, loaded == Loaded::Unusable)) return Fail(medium_.Error());
    created_ = SettingsTree{};
    return StoreResult::Ok;
}

bool SettingsStore::KeyExists(const std::string& keyPath) {
    SettingsTree stored;
    if (Load(stored) != Loaded::Usable) stored = SettingsTree{};
    return Exists(stored, keyPath);
}

}  // namespace Posix
