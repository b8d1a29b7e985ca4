// Resources are the byte arrays that the build generates from resources/, as on Linux, so
// the tests load the very pictures and layouts the program ships.
#include "platform/Platform.h"

bool FindEmbeddedResource(const char* name, const std::uint8_t*& data, std::size_t& size);

bool Platform::GetResource(const char* name, const std::uint8_t*& data, std::size_t& size) {
    return FindEmbeddedResource(name, data, size);
}
