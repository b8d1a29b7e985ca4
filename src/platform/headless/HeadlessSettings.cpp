// The headless raw settings store: the text a settings file would hold, kept in memory, read
// and written by the same store rules as the Linux program's file (posix/settings/SettingsStore), so
// the program's tests run on the rules its users get. Nothing persists beyond the process.
#include "HeadlessSettings.h"

#include <set>
#include <stdexcept>

#include "platform/posix/settings/SettingsFormat.h"
#include "platform/posix/settings/SettingsStore.h"

namespace {

// Keeps a settings file's text in one string and answers the program's store calls from it through
// Posix::SettingsStore. StoreCreateKey, StoreOpenKey and StoreQueryValue look at the fixed values
// first, then use up a failure a test asked for, and only then ask the rules. PutValue, GetValue
// and SetKeyReadOnly work past the rules: they parse the text into a tree and, to change it, write
// the whole tree back, so they neither use up a failure nor heed a read-only key. Both sides share
// the one Store, which ResetStore empties between tests.
class MemoryMedium final : public Posix::SettingsMedium {
public:
    bool Present = false;
    std::string Text;

    Found Read(std::string& text) override {
        text = Text;
        return Present ? Found::Text : Found::Absent;
    }
    bool Writable() override { return true; }
    bool Write(const std::string& text, bool) override {
        Text = text;
        Present = true;
        return true;
    }
    std::string Error() const override { return {}; }
};

struct Store {
    MemoryMedium Medium;
    // Built from Medium, so Medium must stay declared above it.
    Posix::SettingsStore Rules{Medium};
    // A set: asking twice for the same step before it is called still makes only one call fail.
    std::set<Headless::StoreStep> PendingFailures;
    std::set<std::string> ReadOnlyKeys;  // folded paths
    Posix::SettingsTree Fixed;           // held for the run, never written
};

Store& TheStore() {
    static Store store;
    return store;
}

// Consumes a failure the tests asked for.
bool TakeFailure(Headless::StoreStep step) {
    return TheStore().PendingFailures.erase(step) > 0;
}

// Paths are folded here and in SetKeyReadOnly alike, so spellings that fold to the same name mean
// the same key.
bool IsReadOnly(const std::string& keyPath) {
    return TheStore().ReadOnlyKeys.count(Posix::FoldName(keyPath)) != 0;
}

// The stored keys and values; an unusable text holds none.
Posix::SettingsTree Stored() {
    Posix::SettingsTree tree;
    if (TheStore().Medium.Present) Posix::ParseSettings(TheStore().Medium.Text, tree);
    return tree;
}

// A tree that cannot be written throws before Medium is touched, so the earlier text stays.
void Keep(const Posix::SettingsTree& tree) {
    std::string text, problem;
    if (!Posix::WriteSettings(tree, text, problem))
        throw std::invalid_argument("the test arranged settings no file can hold: " + problem);
    TheStore().Medium.Write(text, false);
}

}  // namespace

namespace Headless {

void ResetStore() {
    Store& store = TheStore();
    store.Medium.Present = false;
    store.Medium.Text.clear();
    store.Rules.Forget();
    store.PendingFailures.clear();
    store.ReadOnlyKeys.clear();
    // Fixed values sit outside the text, so clearing the text alone would carry them into the next
    // test.
    store.Fixed = Posix::SettingsTree();
}

bool StoreKeyExists(const std::string& keyPath) { return TheStore().Rules.KeyExists(keyPath); }

void PutValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
              const std::string& data) {
    Posix::SettingsTree tree = Stored();
    tree.AddKey(keyPath);
    Platform::StoredValue value;
    value.Type = type;
    value.Data = data;
    tree.PutValue(keyPath, name, value);
    Keep(tree);
}

std::string StoreText() { return TheStore().Medium.Text; }

// Looks in the stored text alone: a value given to StoreFixValue is not found here. On false,
// value is left as it was.
bool GetValue(const std::string& keyPath, const std::string& name, Platform::StoredValue& value) {
    const Posix::SettingsTree tree = Stored();
    const Platform::StoredValue* found = tree.FindValue(keyPath, name);
    if (found == nullptr) return false;
    value = *found;
    return true;
}

void FailNext(StoreStep step) { TheStore().PendingFailures.insert(step); }

void SetKeyReadOnly(const std::string& keyPath, bool readOnly) {
    Posix::SettingsTree tree = Stored();
    if (!tree.KeyExists(keyPath)) {
        tree.AddKey(keyPath);
        Keep(tree);
    }
    if (readOnly) TheStore().ReadOnlyKeys.insert(Posix::FoldName(keyPath));
    else TheStore().ReadOnlyKeys.erase(Posix::FoldName(keyPath));
}

}  // namespace Headless

namespace Platform {

StoreResult StoreFixValue(const std::string& keyPath, const std::string& name, const StoredValue& value) {
    TheStore().Fixed.AddKey(keyPath);
    TheStore().Fixed.PutValue(keyPath, name, value);
    return StoreResult::Ok;
}

StoreResult StoreCreateKey(const std::string& keyPath) {
    // Answered before TakeFailure, so a failure asked for stays pending until a key that is not
    // fixed is created.
    if (TheStore().Fixed.KeyExists(keyPath)) return StoreResult::Ok;
    if (TakeFailure(Headless::StoreStep::Create)) return StoreResult::Failed;
    return TheStore().Rules.CreateKey(keyPath);
}

StoreResult StoreOpenKey(const std::string& keyPath) {
    if (TheStore().Fixed.KeyExists(keyPath)) return StoreResult::Ok;
    if (TakeFailure(Headless::StoreStep::Open)) return StoreResult::Failed;
    const StoreResult result = TheStore().Rules.OpenKey(keyPath);
    // Looked at after the rules have answered, so a missing key keeps the result they gave.
    return result == StoreResult::Ok && IsReadOnly(keyPath) ? StoreResult::Failed : result;
}

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    if (const StoredValue* fixed = TheStore().Fixed.FindValue(keyPath, name)) {
        value = *fixed;
        return StoreResult::Ok;
    }
    if (TakeFailure(Headless::StoreStep::Query)) return StoreResult::Failed;
    return TheStore().Rules.QueryValue(keyPath, name, value);
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    // Fixed is not consulted: setting a fixed value goes on to the rules, while StoreQueryValue
    // keeps returning the fixed one.
    if (TakeFailure(Headless::StoreStep::Set)) return StoreResult::Failed;
    if (IsReadOnly(keyPath) && TheStore().Rules.KeyExists(keyPath)) return StoreResult::Failed;
    return TheStore().Rules.SetValue(keyPath, name, value);
}

}  // namespace Platform
