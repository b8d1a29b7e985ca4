// The store's rules: load the text, answer from its key tree, write the whole text again on
// every change.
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
    // An unusable text reads as no text at all, and the next change replaces it.
    return ParseSettings(text, tree) ? Loaded::Usable : Loaded::Unusable;
}

StoreResult SettingsStore::Save(const SettingsTree& tree) {
    std::string text, problem;
    if (!WriteSettings(tree, text, problem)) return Fail(problem);
    if (!medium_.Write(text)) return Fail(medium_.Error());
    return StoreResult::Ok;
}

StoreResult SettingsStore::Fail(const std::string& error) {
    error_ = error;
    return StoreResult::Failed;
}

StoreResult SettingsStore::CreateKey(const std::string& keyPath) {
    SettingsTree tree;
    if (Load(tree) == Loaded::Unreadable) return Fail(medium_.Error());
    if (tree.KeyExists(keyPath)) return StoreResult::Ok;  // nothing to write
    tree.AddKey(keyPath);
    return Save(tree);
}

// A key may be written when the text may be replaced; otherwise it is as read-only as a
// registry key the user may only read.
StoreResult SettingsStore::OpenKey(const std::string& keyPath) {
    SettingsTree tree;
    if (Load(tree) == Loaded::Unreadable) return Fail(medium_.Error());
    if (!tree.KeyExists(keyPath)) return StoreResult::Missing;
    return medium_.Writable() ? StoreResult::Ok : Fail(medium_.Error());
}

StoreResult SettingsStore::QueryValue(const std::string& keyPath, const std::string& name,
                                      Platform::StoredValue& value) {
    SettingsTree tree;
    if (Load(tree) != Loaded::Usable) return StoreResult::Missing;
    const Platform::StoredValue* found = tree.FindValue(keyPath, name);
    if (found == nullptr) return StoreResult::Missing;
    value = *found;
    return StoreResult::Ok;
}

StoreResult SettingsStore::SetValue(const std::string& keyPath, const std::string& name,
                                    const Platform::StoredValue& value) {
    SettingsTree tree;
    if (Load(tree) == Loaded::Unreadable) return Fail(medium_.Error());
    if (!tree.PutValue(keyPath, name, value)) return StoreResult::Missing;
    return Save(tree);
}

bool SettingsStore::KeyExists(const std::string& keyPath) {
    SettingsTree tree;
    return Load(tree) == Loaded::Usable && tree.KeyExists(keyPath);
}

}  // namespace Posix
