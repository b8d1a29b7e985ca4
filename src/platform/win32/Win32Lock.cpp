// The named single-instance lock: a mutex that is only ever tested for existence. Its handle
// stays open, so the lock lives exactly as long as the process.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

namespace Platform {

bool CreateNamedLock(const std::string& name, bool& alreadyExists) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, Win32::Widen(name).c_str());
    alreadyExists = GetLastError() == ERROR_ALREADY_EXISTS;
    return mutex != nullptr;
}

}  // namespace Platform
