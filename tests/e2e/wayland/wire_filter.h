// The part of the Wayland wire protocol the swaylock-plugin stand-in reads while it relays:
// whole messages out of a byte stream, the registry objects a client makes, the wl_seat
// globals it must not see, and its first wl_surface.commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// Follows one client connection in both directions. Each side's bytes go through FromClient or
// FromServer, which return the whole messages that may pass on and keep a partial one for the
// next call.
class WireFilter {
public:
    std::vector<std::uint8_t> FromClient(const std::uint8_t* bytes, std::size_t length);
    std::vector<std::uint8_t> FromServer(const std::uint8_t* bytes, std::size_t length);

    bool RegistryMade() const { return !registries_.empty(); }
    bool SurfaceCommitted() const { return committed_; }
    int SeatsDropped() const { return seatsDropped_; }

private:
    using Reader = bool (WireFilter::*)(const std::uint8_t* message, std::size_t size);
    std::vector<std::uint8_t> Split(std::vector<std::uint8_t>& pending, const std::uint8_t* bytes, std::size_t length,
                                    Reader read);
    bool Request(const std::uint8_t* message, std::size_t size);  // true: pass it on
    bool Event(const std::uint8_t* message, std::size_t size);

    std::vector<std::uint8_t> clientPending_, serverPending_;
    std::set<std::uint32_t> registries_, compositors_, surfaces_;
    bool committed_ = false;
    bool lost_ = false;  // a header made no sense: from then on bytes pass unread
    int seatsDropped_ = 0;
};
