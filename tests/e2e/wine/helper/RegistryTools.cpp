// Registry values and keys that `wine reg` cannot make: data of any type with exactly the
// bytes given (an odd length, a string without its terminating NUL, empty data of a number
// type), and a key that may be read but not written.
#include "WineHelper.h"

#include <aclapi.h>

namespace WineHelper {
namespace {

DWORD TypeNamed(const std::wstring& name) {
    if (name == L"REG_SZ") return REG_SZ;
    if (name == L"REG_EXPAND_SZ") return REG_EXPAND_SZ;
    if (name == L"REG_BINARY") return REG_BINARY;
    if (name == L"REG_DWORD") return REG_DWORD;
    if (name == L"REG_MULTI_SZ") return REG_MULTI_SZ;
    return REG_NONE;
}

bool BytesOf(const std::wstring& hex, std::vector<BYTE>& bytes) {
    if (hex.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        wchar_t* end = nullptr;
        const std::wstring pair = hex.substr(i, 2);
        const unsigned long value = wcstoul(pair.c_str(), &end, 16);
        if (*end != L'\0') return false;
        bytes.push_back(static_cast<BYTE>(value));
    }
    return true;
}

}  // namespace

int SetRawValue(const wchar_t* key, const wchar_t* name, const wchar_t* type, const wchar_t* hex) {
    std::vector<BYTE> bytes;
    const DWORD typeValue = TypeNamed(type);
    if (typeValue == REG_NONE || !BytesOf(hex, bytes)) return 2;
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return 1;
    const LONG status = RegSetValueExW(handle, name, 0, typeValue, bytes.empty() ? nullptr : bytes.data(),
                                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? 0 : 1;
}

// Everyone may read the key (and its security); nobody may set values or make subkeys.
int DenyWrite(const wchar_t* key) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return 1;
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = KEY_READ;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    DWORD status = SetEntriesInAclW(1, &access, nullptr, &acl);
    if (status == ERROR_SUCCESS) {
        // The whole path as the security calls name a key.
        std::wstring path = std::wstring(L"CURRENT_USER\\") + key;
        status = SetNamedSecurityInfoW(path.data(), SE_REGISTRY_KEY,
                                       DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, acl, nullptr);
        LocalFree(acl);
    }
    FreeSid(everyone);
    if (status != ERROR_SUCCESS) return 1;
    // What a program of this user now gets: reading, but not full access.
    HKEY handle = nullptr;
    const bool readable = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) == ERROR_SUCCESS;
    if (readable) RegCloseKey(handle);
    const bool writable = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS;
    if (writable) RegCloseKey(handle);
    std::printf("%s, %s\n", readable ? "readable" : "not readable", writable ? "writable" : "not writable");
    return readable && !writable ? 0 : 1;
}

}  // namespace WineHelper
