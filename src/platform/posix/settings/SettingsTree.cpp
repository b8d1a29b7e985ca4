// The key tree's indexes: one hash entry per existing key (listed or implied by a key below
// it) and one per value name, so every lookup costs the length of the name, not the size of
// the file.
#include "SettingsTree.h"

namespace Posix {
namespace {

constexpr std::size_t NotListed = static_cast<std::size_t>(-1);

}  // namespace

std::string FoldName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool SettingsTree::KeyExists(const std::string& keyPath) const {
    return known_.count(FoldName(keyPath)) != 0;
}

bool SettingsTree::KeyListed(const std::string& keyPath) const {
    const auto found = known_.find(FoldName(keyPath));
    return found != known_.end() && found->second != NotListed;
}

bool SettingsTree::AddKey(const std::string& keyPath, const std::string& comments) {
    const std::string folded = FoldName(keyPath);
    std::size_t& place = known_.emplace(folded, NotListed).first->second;
    if (place != NotListed) return false;
    place = keys_.size();
    keys_.push_back(Key{keyPath, {}, comments});
    valueIndex_.emplace_back();
    // The keys above it now exist too. Walking up stops at the first one already known, since
    // its own parents were recorded when it was: each parent is recorded once.
    for (std::size_t at = folded.rfind('\\'); at != std::string::npos && at > 0;
         at = folded.rfind('\\', at - 1)) {
        if (!known_.emplace(folded.substr(0, at), NotListed).second) break;
    }
    return true;
}

const Platform::StoredValue* SettingsTree::FindValue(const std::string& keyPath,
                                                     const std::string& name) const {
    const auto key = known_.find(FoldName(keyPath));
    if (key == known_.end() || key->second == NotListed) return nullptr;
    const auto& index = valueIndex_[key->second];
    const auto value = index.find(FoldName(name));
    return value == index.end() ? nullptr : &keys_[key->second].Values[value->second].Value;
}

bool SettingsTree::PutValue(const std::string& keyPath, const std::string& name,
                            const Platform::StoredValue& value, const std::string& comments) {
    if (!KeyExists(keyPath)) return false;
    AddKey(keyPath);
    const std::size_t place = known_[FoldName(keyPath)];
    Key& key = keys_[place];
    const auto [slot, added] = valueIndex_[place].emplace(FoldName(name), key.Values.size());
    if (added) key.Values.push_back(NamedValue{name, value, comments});
    else key.Values[slot->second].Value = value;
    return true;
}

bool SettingsTree::AppendValue(const std::string& name, const Platform::StoredValue& value,
                               const std::string& comments) {
    if (keys_.empty()) return false;
    Key& key = keys_.back();
    if (!valueIndex_.back().emplace(FoldName(name), key.Values.size()).second) return false;
    key.Values.push_back(NamedValue{name, value, comments});
    return true;
}

}  // namespace Posix
