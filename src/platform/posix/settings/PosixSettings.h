// The Linux program's raw settings store (Platform::Store*) over the settings file. The
// contract only says Failed; the reason, in the system's words, is kept here.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace Posix {

// Why the latest store call that returned Failed failed ("cannot write ...: No space left on
// device"); empty before any failure.
const std::string& LastStoreError();

}  // namespace Posix
