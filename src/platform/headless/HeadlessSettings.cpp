// The headless raw settings store: keys and typed values in memory, compared without regard
// to ASCII letter case as the registry does. Nothing persists beyond the process.
#include "HeadlessSettings.h"

#include <map>
#include <set>

namespace {

std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

struct Key {
    bool ReadOnly = false;
    std::map<std::string, Platform::StoredValue> Values;  // by folded name
};

struct Store {
    std::map<std::string, Key> Keys;  // by folded path
    std::set<Headless::StoreStep> PendingFailures;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Consumes a failure the tests asked for.
bool TakeFailure(Headless::StoreStep step) {
    return TheStore().PendingFailures.erase(step) > 0;
}

Key* FindKey(const std::string& keyPath) {
    const auto found = TheStore().Keys.find(Fold(keyPath));
    return found == TheStore().Keys.end() ? nullptr : &found->second;
}

// Like the registry, creating a key creates every missing key above it as well.
Key& MakeKey(const std::string& keyPath) {
    const std::string folded = Fold(keyPath);
    for (std::size_t at = folded.find('\\'); at != std::string::npos;
         at = folded.find('\\', at + 1))
        TheStore().Keys.emplace(folded.substr(0, at), Key{});
    return TheStore().Keys[folded];
}

}  // namespace

namespace Headless {

void ResetStore() { TheStore() = Store{}; }

bool StoreKeyExists(const std::string& keyPath) { return FindKey(keyPath) != nullptr; }

void PutValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
              const std::string& data) {
    Platform::StoredValue value;
    value.Type = type;
    value.Data = data;
    MakeKey(keyPath).Values[Fold(name)] = value;
}

bool GetValue(const std::string& keyPath, const std::string& name, Platform::StoredValue& value) {
    const Key* key = FindKey(keyPath);
    if (key == nullptr) return false;
    const auto found = key->Values.find(Fold(name));
    if (found == key->Values.end()) return false;
    value = found->second;
    return true;
}

void FailNext(StoreStep step) { TheStore().PendingFailures.insert(step); }

void SetKeyReadOnly(const std::string& keyPath, bool readOnly) {
    MakeKey(keyPath).ReadOnly = readOnly;
}

}  // namespace Headless

namespace Platform {

StoreResult StoreCreateKey(const std::string& keyPath) {
    if (TakeFailure(Headless::StoreStep::Create) || keyPath.empty()) return StoreResult::Failed;
    MakeKey(keyPath);
    return StoreResult::Ok;
}

StoreResult StoreOpenKey(const std::string& keyPath) {
    if (TakeFailure(Headless::StoreStep::Open)) return StoreResult::Failed;
    const Key* key = FindKey(keyPath);
    if (key == nullptr) return StoreResult::Missing;
    return key->ReadOnly ? StoreResult::Failed : StoreResult::Ok;
}

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    if (TakeFailure(Headless::StoreStep::Query)) return StoreResult::Failed;
    return Headless::GetValue(keyPath, name, value) ? StoreResult::Ok : StoreResult::Missing;
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    if (TakeFailure(Headless::StoreStep::Set)) return StoreResult::Failed;
    Key* key = FindKey(keyPath);
    if (key == nullptr) return StoreResult::Missing;
    if (key->ReadOnly) return StoreResult::Failed;
    key->Values[Fold(name)] = value;
    return StoreResult::Ok;
}

}  // namespace Platform
