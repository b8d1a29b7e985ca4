// Test controls of the headless settings store: the Linux settings file's text and rules,
// kept in memory. The tests arrange keys and typed values with these, and make single store
// operations fail, so every error path runs without Windows or a disk.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace Headless {

// Forgets every key and value and every pending failure.
void ResetStore();

bool StoreKeyExists(const std::string& keyPath);
// Creates the key (and so its parents) when missing and stores the value as given, any type.
void PutValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
              const std::string& data);
// The text a settings file would hold now; empty before anything was written.
std::string StoreText();
// False when the key or the value is missing.
bool GetValue(const std::string& keyPath, const std::string& name, Platform::StoredValue& value);

// The next call of that store operation returns Failed and changes nothing; later calls
// behave normally again.
enum class StoreStep { Create, Open, Query, Set };
void FailNext(StoreStep step);

// A key the user may only read: opening it for writing and setting values in it fail;
// creating it again only confirms that it exists, and its values can still be queried.
void SetKeyReadOnly(const std::string& keyPath, bool readOnly);

}  // namespace Headless
