// The raw settings store's rules over a settings text, wherever that text lives: the file on
// disk for the Linux program, memory for the headless tests, so both run on the same rules.
// Every change rewrites the whole text.
#pragma once

#include <string>

#include "SettingsTree.h"
#include "platform/Platform.h"

namespace Posix {

// Where the text lives.
class SettingsMedium {
public:
    enum class Found { Text, Absent, Unreadable };
    virtual Found Read(std::string& text) = 0;
    // Whether a write could replace the text now; false with Error() saying why.
    virtual bool Writable() = 0;
    // Replaces the text whole.
    virtual bool Write(const std::string& text) = 0;
    // Why the latest Read, Writable or Write failed, in the system's own words.
    virtual std::string Error() const = 0;

protected:
    ~SettingsMedium() = default;
};

// Platform::Store* semantics over a medium.
class SettingsStore {
public:
    explicit SettingsStore(SettingsMedium& medium) : medium_(medium) {}

    Platform::StoreResult CreateKey(const std::string& keyPath);
    // Ok when the key exists and the text may be replaced.
    Platform::StoreResult OpenKey(const std::string& keyPath);
    Platform::StoreResult QueryValue(const std::string& keyPath, const std::string& name,
                                     Platform::StoredValue& value);
    Platform::StoreResult SetValue(const std::string& keyPath, const std::string& name,
                                   const Platform::StoredValue& value);

    bool KeyExists(const std::string& keyPath);
    // Why the latest call that returned Failed failed.
    const std::string& LastError() const { return error_; }

private:
    enum class Loaded { Usable, Unusable, Unreadable };
    Loaded Load(SettingsTree& tree);
    Platform::StoreResult Save(const SettingsTree& tree);
    Platform::StoreResult Fail(const std::string& error);

    SettingsMedium& medium_;
    std::string error_;
};

}  // namespace Posix
