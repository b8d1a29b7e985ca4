// Reads the relayed Wayland messages: an 8-byte header (object id; size << 16 | opcode, the
// size counting the header) and 32-bit arguments in the machine's byte order, strings as a
// length (with the closing NUL) and bytes padded to 4.
#include "wire_filter.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t DisplayId = 1;
constexpr std::uint32_t DisplayGetRegistry = 1, DisplayDeleteId = 1;  // a request and an event
constexpr std::uint32_t RegistryBind = 0, RegistryGlobal = 0;
constexpr std::uint32_t CompositorCreateSurface = 0;
constexpr std::uint32_t SurfaceCommit = 6;

std::uint32_t Word(const std::uint8_t* message, std::size_t size, std::size_t offset) {
    std::uint32_t word = 0;
    if (offset + 4 <= size) std::memcpy(&word, message + offset, 4);
    return word;
}

// A string argument at offset; offset moves past it. Empty when it does not fit.
std::string Text(const std::uint8_t* message, std::size_t size, std::size_t& offset) {
    const std::uint32_t length = Word(message, size, offset);
    offset += 4;
    if (length == 0 || offset + length > size) return {};
    std::string text(reinterpret_cast<const char*>(message + offset), length - 1);
    offset += (length + 3) & ~3u;
    return text;
}

}  // namespace

std::vector<std::uint8_t> WireFilter::FromClient(const std::uint8_t* bytes, std::size_t length) {
    return Split(clientPending_, bytes, length, &WireFilter::Request);
}

std::vector<std::uint8_t> WireFilter::FromServer(const std::uint8_t* bytes, std::size_t length) {
    return Split(serverPending_, bytes, length, &WireFilter::Event);
}

std::vector<std::uint8_t> WireFilter::Split(std::vector<std::uint8_t>& pending, const std::uint8_t* bytes,
                                            std::size_t length, Reader read) {
    pending.insert(pending.end(), bytes, bytes + length);
    std::vector<std::uint8_t> pass;
    std::size_t at = 0;
    while (!lost_ && pending.size() - at >= 8) {
        const std::size_t size = Word(pending.data() + at, 8, 4) >> 16;
        if (size < 8 || size % 4 != 0) {
            lost_ = true;
            break;
        }
        if (pending.size() - at < size) break;
        if ((this->*read)(pending.data() + at, size)) pass.insert(pass.end(), pending.data() + at, pending.data() + at + size);
        at += size;
    }
    if (lost_) {
        pass.insert(pass.end(), pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
        at = pending.size();
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    return pass;
}

bool WireFilter::Request(const std::uint8_t* message, std::size_t size) {
    const std::uint32_t id = Word(message, size, 0), opcode = Word(message, size, 4) & 0xffff;
    if (id == DisplayId && opcode == DisplayGetRegistry) {
        registries_.insert(Word(message, size, 8));
    } else if (registries_.count(id) && opcode == RegistryBind) {
        // bind(name, then the new object untyped: interface, version, id)
        std::size_t offset = 12;
        const std::string interface = Text(message, size, offset);
        if (interface == "wl_compositor") compositors_.insert(Word(message, size, offset + 4));
    } else if (compositors_.count(id) && opcode == CompositorCreateSurface) {
        surfaces_.insert(Word(message, size, 8));
    } else if (surfaces_.count(id) && opcode == SurfaceCommit) {
        committed_ = true;
    }
    return true;
}

bool WireFilter::Event(const std::uint8_t* message, std::size_t size) {
    const std::uint32_t id = Word(message, size, 0), opcode = Word(message, size, 4) & 0xffff;
    if (registries_.count(id) && opcode == RegistryGlobal) {
        std::size_t offset = 12;
        if (Text(message, size, offset) == "wl_seat") {
            ++seatsDropped_;
            return false;
        }
    } else if (id == DisplayId && opcode == DisplayDeleteId) {
        // The id is free again and may come back as another kind of object.
        compositors_.erase(Word(message, size, 8));
        surfaces_.erase(Word(message, size, 8));
    }
    return true;
}
