// Resources are the byte arrays that the build generates from resources/.
#include "platform/Platform.h"

bool FindEmbeddedResource(const char* name, const std::uint8_t*& data, std::size_t& size);

namespace Platform {

bool GetResource(const char* name, const std::uint8_t*& data, std::size_t& size) {
    return FindEmbeddedResource(name, data, size);
}

}  // namespace Platform
