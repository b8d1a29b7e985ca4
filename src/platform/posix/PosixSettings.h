// The Linux program's raw settings store (Platform::Store*) over the settings file. The
// contract only says Failed; the reason, in the system's words, is kept here.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace Posix {

// Why the latest store call that returned Failed failed ("cannot write ...: No space left on
// device"); empty before any failure.
const std::string& LastStoreError();

// Fixes a value for this run (a host's --cycle or --random): reads of it, and of its key and
// the keys above it, are answered from memory; the file is neither read nor written for them.
void FixValue(const std::string& keyPath, const std::string& name, const Platform::StoredValue& value);

}  // namespace Posix
