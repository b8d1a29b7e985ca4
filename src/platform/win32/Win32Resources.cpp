// The pictures and layouts embedded by PrismChorus.rc as RCDATA named after their files.
// The resource compiler upper-cases names, so the lookup does too.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

namespace Platform {

bool GetResource(const char* name, const std::uint8_t*& data, std::size_t& size) {
    std::wstring resourceName = Win32::Widen(name);
    if (resourceName.empty()) return false;
    CharUpperBuffW(resourceName.data(), static_cast<DWORD>(resourceName.size()));
    const HRSRC resource = FindResourceW(nullptr, resourceName.c_str(), RT_RCDATA);
    if (!resource) return false;
    const HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    data = static_cast<const std::uint8_t*>(bytes);  // mapped with the module: never freed
    size = SizeofResource(nullptr, resource);
    return true;
}

}  // namespace Platform
