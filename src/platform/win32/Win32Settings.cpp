// The raw settings store: typed values under HKEY_CURRENT_USER, through the wide registry
// calls. Strings cross the contract as UTF-8 with their terminating NUL as stored; all the
// rules about types and defaults live in the framework.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

#include <vector>

namespace {

using Platform::StoreResult;

StoreResult ResultOf(LONG status) {
    if (status == ERROR_SUCCESS) return StoreResult::Ok;
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return StoreResult::Missing;
    return StoreResult::Failed;
}

// An open key, closed when it goes out of scope.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle_) RegCloseKey(handle_);
    }
    LONG Open(const std::string& path, REGSAM access) {
        return RegOpenKeyExW(HKEY_CURRENT_USER, Win32::Widen(path).c_str(), 0, access, &handle_);
    }
    LONG Create(const std::string& path) {
        return RegCreateKeyExW(HKEY_CURRENT_USER, Win32::Widen(path).c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle_, nullptr);
    }
    HKEY Handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

namespace Platform {

StoreResult StoreCreateKey(const std::string& keyPath) {
    Key key;
    return key.Create(keyPath) == ERROR_SUCCESS ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult StoreOpenKey(const std::string& keyPath) {
    Key key;
    return ResultOf(key.Open(keyPath, KEY_ALL_ACCESS));
}

StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value) {
    Key key;
    if (const LONG status = key.Open(keyPath, KEY_QUERY_VALUE); status != ERROR_SUCCESS)
        return ResultOf(status);
    const std::wstring valueName = Win32::Widen(name);
    std::vector<BYTE> data(64);
    DWORD type = REG_NONE;
    for (;;) {
        // Another writer may grow the value between the two calls; ask again until it fits.
        DWORD size = static_cast<DWORD>(data.size());
        const LONG status = RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type,
                                             data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size > data.size() ? size : data.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS) return ResultOf(status);
        data.resize(size);
        break;
    }
    value.Type = type;
    if (IsText(type)) {
        // Every UTF-16 unit is converted, a terminating NUL included; an odd last byte
        // cannot be half a character of anything and is dropped.
        value.Data = Win32::Narrow(reinterpret_cast<const wchar_t*>(data.data()),
                                   static_cast<int>(data.size() / sizeof(wchar_t)));
    } else {
        value.Data.assign(data.begin(), data.end());
    }
    return StoreResult::Ok;
}

StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value) {
    Key key;
    if (const LONG status = key.Open(keyPath, KEY_SET_VALUE); status != ERROR_SUCCESS)
        return ResultOf(status);
    const std::wstring valueName = Win32::Widen(name);
    LONG status;
    if (IsText(value.Type)) {
        // The text up to its first NUL (if the caller kept one), stored with exactly one.
        const std::string text = value.Data.substr(0, value.Data.find('\0'));
        const std::wstring wide = Win32::Widen(text);
        status = RegSetValueExW(key.Handle(), valueName.c_str(), 0, value.Type,
                                reinterpret_cast<const BYTE*>(wide.c_str()),
                                static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegSetValueExW(key.Handle(), valueName.c_str(), 0, value.Type,
                                reinterpret_cast<const BYTE*>(value.Data.data()),
                                static_cast<DWORD>(value.Data.size()));
    }
    return status == ERROR_SUCCESS ? StoreResult::Ok : StoreResult::Failed;
}

// Windows' hosts have no switch that chooses the colours for one run; the registry holds
// values for good only.
StoreResult StoreFixValue(const std::string&, const std::string&, const StoredValue&) { return StoreResult::Failed; }

}  // namespace Platform
