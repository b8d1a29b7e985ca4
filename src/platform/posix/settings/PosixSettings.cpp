// Platform::Store* over the settings file: the store's rules (SettingsStore) with the file
// (SettingsFile) as their medium. The file's place follows the environment at every call;
// keys created for one file are forgotten when the place changes.
#include "PosixSettings.h"

#include "SettingsFile.h"
#include "SettingsStore.h"
#include "SettingsTree.h"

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
    bool Write(const std::string& text, bool keepOld) override {
        return Writable() && Posix::WriteSettingsFile(Path, text, keepOld, error_);
    }
    std::string Error() const override { return error_; }

private:
    std::string error_;
};

FileMedium& Medium() {
    static FileMedium medium;
    return medium;
}

Posix::SettingsStore& Store() {
    static Posix::SettingsStore store(Medium());
    const std::string path = Posix::SettingsPath();
    if (path != Medium().Path) {
        Medium().Path = path;
        store.Forget();
    }
    return store;
}

// Values fixed for this run: the store answers with them, and takes their keys as present,
// without reading or writing the file.
Posix::SettingsTree& Fixed() {
    static auto* fixed = new Posix::SettingsTree;
    return *fixed;
}

}  // namespace

namespace Posix {

const std::string& LastStoreError() { return Store().LastError(); }

}  // namespace Posix

namespace Platform {

StoreResult StoreFixValue(const std::string& keyPath, const std::string& name, const StoredValue& value) {
    Fixed().AddKey(keyPath);
    Fixed().PutValue(keyPath, name, value);
    return StoreResult::Ok;
}

StoreResult StoreCreateKey(const std::string& keyPath) {
    if (Fixed().KeyExists(keyPath)) return StoreResult::Ok;
    return Store().CreateKey(keyPath);
}

StoreResult StoreOpenKey(const std::string& keyPath) {
    if (Fixed().KeyExists(keyPath)) return StoreResult::Ok;
    return Store().OpenKey(keyPath);
}

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    if (const StoredValue* fixed = Fixed().FindValue(keyPath, name)) {
        value = *fixed;
        return StoreResult::Ok;
    }
    return Store().QueryValue(keyPath, name, value);
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    return Store().SetValue(keyPath, name, value);
}

}  // namespace Platform
