// The raw settings store's rules over a settings text, wherever that text lives: the file on
// disk for the Linux program, memory for the headless tests, so both run on the same rules.
// Reading never writes. A key the program creates is remembered by this process and written
// with the next value it sets, so only a save changes the text; a save over a text that could
// not be used keeps that text aside instead of losing it.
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
    // Replaces the text whole. keepOld: the present text could not be used, so it is kept
    // aside rather than lost.
    virtual bool Write(const std::string& text, bool keepOld) = 0;
    // Why the latest Read, Writable or Write failed, in the system's own words.
    virtual std::string Error() const = 0;

protected:
    ~SettingsMedium() = default;
};

// Platform::Store* semantics over a medium.
class SettingsStore {
public:
    explicit SettingsStore(SettingsMedium& medium) : medium_(medium) {}

    // Ok when the key exists or a save could make it; nothing is written yet.
    Platform::StoreResult CreateKey(const std::string& keyPath);
    // Ok when the key exists (stored, or created by this process) and a save could write it.
    Platform::StoreResult OpenKey(const std::string& keyPath);
    Platform::StoreResult QueryValue(const std::string& keyPath, const std::string& name,
                                     Platform::StoredValue& value);
    // Writes the value with the keys this process created.
    Platform::StoreResult SetValue(const std::string& keyPath, const std::string& name,
                                   const Platform::StoredValue& value);

    // As this process sees it: stored, or created here and not yet written.
    bool KeyExists(const std::string& keyPath);
    // Drops the keys created here and not written (another file, another run).
    void Forget() { created_ = SettingsTree{}; }
    // Why the latest call that returned Failed failed.
    const std::string& LastError() const { return error_; }

private:
    enum class Loaded { Usable, Unusable, Unreadable };
    Loaded Load(SettingsTree& tree);
    bool Exists(const SettingsTree& stored, const std::string& keyPath) const;
    Platform::StoreResult Fail(const std::string& error);

    SettingsMedium& medium_;
    SettingsTree created_;  // keys created by this process, in order, not yet written
    std::string error_;
};

}  // namespace Posix
