// Platform::Store* over the settings file: the store's rules (SettingsStore) with the file
// (SettingsFile) as their medium. The file's place follows the environment at every call.
#include "PosixSettings.h"

#include "SettingsFile.h"
#include "SettingsStore.h"

namespace {

class FileMedium final : public Posix::SettingsMedium {
public:
    std::string Path;

    Found Read(std::string& text) override {
        if (Path.empty()) return Found::Absent;
        switch (Posix::ReadSettingsFile(Path, text, error_)) {
        case Posix::FileRead::Read: return Found::Text;
        case Posix::FileRead::Absent: return Found::Absent;
        case Posix::FileRead::Unreadable: break;
        }
        return Found::Unreadable;
    }
    bool Writable() override { return Posix::SettingsFolderWritable(Path, error_); }
    bool Write(const std::string& text) override {
        if (Path.empty()) return Writable();  // says why there is nowhere to write
        return Posix::WriteSettingsFile(Path, text, error_);
    }
    std::string Error() const override { return error_; }

private:
    std::string error_;
};

Posix::SettingsStore& Store() {
    static FileMedium medium;
    static Posix::SettingsStore store(medium);
    medium.Path = Posix::SettingsPath();
    return store;
}

}  // namespace

namespace Posix {

const std::string& LastStoreError() { return Store().LastError(); }

}  // namespace Posix

namespace Platform {

StoreResult StoreCreateKey(const std::string& keyPath) { return Store().CreateKey(keyPath); }

StoreResult StoreOpenKey(const std::string& keyPath) { return Store().OpenKey(keyPath); }

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    return Store().QueryValue(keyPath, name, value);
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    return Store().SetValue(keyPath, name, value);
}

}  // namespace Platform
