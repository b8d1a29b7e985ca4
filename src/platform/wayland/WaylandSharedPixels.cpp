// Large pictures live in memory the compositor can read, so that the saver's band is held
// once: its rows are the rows of the buffer its surface shows. Each such picture is a memory
// file with room for a whole output above it and below it; the buffer for a surface is the
// part of the file whose rows the band's rows are, placed as the band is placed in the
// surface. The room around it is never written (a new file reads as zeros: black), and a
// compositor reads only the parts damaged once the surface has a picture of that size, so the
// room costs nothing anywhere. A frame is drawn straight into what the surface shows; the
// contract lets a display read a part being drawn over, and every changed part is damaged
// again with its frame. Small pictures, pictures made before we know an output or while there
// is no saver window, and any other window's pictures go through the two buffers of
// WaylandPresent.cpp.
#include "WaylandInternal.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace WaylandBackend {

struct SharedPicture {
    int File = -1;
    std::size_t Offset = 0;     // where the picture's first pixel lies in the file, bytes
    std::size_t Mapped = 0;     // the bytes of our mapping of it, whole pages
    std::size_t FileBytes = 0;  // the picture and the room around it
    std::uint32_t* Pixels = nullptr;
    wl_shm_pool* Pool = nullptr;  // made at its first present in place
};

namespace {

// Below this a picture costs little to copy: the saver's band (from 410 pixels wide) is
// shown in place, its note cells are not.
constexpr std::size_t InPlaceFromBytes = 256 * 1024;

std::size_t RoundToPages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// By address, so that a pointer anywhere into a picture finds it.
std::map<const char*, std::unique_ptr<SharedPicture>>& Pictures() {
    static auto* pictures = new std::map<const char*, std::unique_ptr<SharedPicture>>;
    return *pictures;
}

SharedPicture* PictureHolding(const std::uint32_t* pixels) {
    auto& pictures = Pictures();
    const char* at = reinterpret_cast<const char*>(pixels);
    auto found = pictures.upper_bound(at);
    if (found == pictures.begin()) return nullptr;
    --found;
    return static_cast<std::size_t>(at - found->first) < found->second->Mapped ? found->second.get() : nullptr;
}

// The bytes of the largest buffer any output's saver surface may get: its mode, or its logical
// size at its scale, whichever is larger, and a little more for a fractional scale's rounding.
std::size_t LargestOutputBytes() {
    std::uint64_t largest = 0;
    for (const auto& output : Outputs()) {
        const std::uint64_t mode = static_cast<std::uint64_t>(std::max(output->Facts.ModeWidth, 0)) *
                                   static_cast<std::uint64_t>(std::max(output->Facts.ModeHeight, 0)) * 4;
        const auto logical = WaylandSizes::BufferFor(output->Width(), output->Height(), output->Scale);
        largest = std::max({largest, mode, logical ? static_cast<std::uint64_t>(logical->Bytes) : 0});
    }
    if (largest == 0 || largest > static_cast<std::uint64_t>(INT32_MAX)) return 0;
    return RoundToPages(static_cast<std::size_t>(largest + largest / 16));
}

// A picture of `bytes` in a file with a largest output's room on either side; nullptr when
// there is no output yet, the file would pass what a pool can name, or the system refuses.
std::unique_ptr<SharedPicture> MakePicture(std::size_t bytes) {
    const std::size_t room = LargestOutputBytes();
    if (room == 0) return nullptr;
    auto picture = std::make_unique<SharedPicture>();
    picture->Offset = room;
    picture->Mapped = RoundToPages(bytes);
    picture->FileBytes = room + picture->Mapped + room;
    if (picture->FileBytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    picture->File = memfd_create("prism-chorus-picture", MFD_CLOEXEC);
    if (picture->File < 0) return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(picture->File, static_cast<off_t>(picture->FileBytes)) == 0)
        memory = mmap(nullptr, picture->Mapped, PROT_READ | PROT_WRITE, MAP_SHARED, picture->File,
                      static_cast<off_t>(picture->Offset));
    if (memory == MAP_FAILED) {
        close(picture->File);
        return nullptr;
    }
    picture->Pixels = static_cast<std::uint32_t*>(memory);  // zeros, as calloc's
    return picture;
}

// Only a saver's pictures are shown in place: a dialog's, made anew for each paint, would get
// a memory file for nothing.
bool SaverMade() {
    const auto& windows = Windows();
    return std::any_of(windows.begin(), windows.end(), [](const auto& window) { return window->Saver; });
}

void ForgetBuffer(Surface& surface) {
    if (surface.InPlace) wl_buffer_destroy(surface.InPlace);
    surface.InPlace = nullptr;
    surface.InPlaceFrom = nullptr;
    surface.InPlaceOffset = 0;
}

}  // namespace

bool PresentInPlace(Surface& surface, const std::uint32_t* pixels, int stride, const std::vector<Platform::Rect>& parts,
                    int x, int y) {
    SharedPicture* picture = PictureHolding(pixels);
    const Buffer& shape = surface.Buffers[0];
    if (!picture || !surface.Window || !surface.Window->Saver || surface.Current < 0) return false;
    // The picture's rows are the buffer's rows only when they are as long and start at its edge.
    if (x != 0 || stride != shape.Width) return false;
    const std::uint64_t pictureAt =
        picture->Offset + static_cast<std::uint64_t>(reinterpret_cast<const char*>(pixels) -
                                                     reinterpret_cast<const char*>(picture->Pixels));
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(shape.Width) * 4;
    const auto offset = WaylandSizes::InPlaceOffset(pictureAt, y, rowBytes, shape.Bytes, picture->FileBytes);
    if (!offset) return false;
    if (!picture->Pool) picture->Pool = wl_shm_create_pool(G().Shm, picture->File, static_cast<int32_t>(picture->FileBytes));
    if (surface.InPlaceFrom != picture || surface.InPlaceOffset != *offset) {
        ForgetBuffer(surface);  // the storage stays as it is, so the compositor may keep what it shows
        surface.InPlace = wl_shm_pool_create_buffer(picture->Pool, static_cast<int32_t>(*offset), shape.Width,
                                                    shape.Height, static_cast<int32_t>(rowBytes), WL_SHM_FORMAT_XRGB8888);
        surface.InPlaceFrom = picture;
        surface.InPlaceOffset = static_cast<std::size_t>(*offset);
        surface.InPlaceShown = true;
    }
    for (const Platform::Rect& part : parts) {
        const int left = std::max(part.Left, 0), right = std::min(part.Right, shape.Width);
        const int top = std::max(part.Top + y, 0), bottom = std::min(part.Bottom + y, shape.Height);
        if (left < right && top < bottom) wl_surface_damage_buffer(surface.Proxy, left, top, right - left, bottom - top);
    }
    wl_surface_attach(surface.Proxy, surface.InPlace, 0, 0);
    ScheduleCommit(surface);
    return true;
}

bool RowShownInPlace(const Surface& surface, int row, const std::uint32_t*& pixels) {
    const SharedPicture* picture = surface.InPlaceFrom;
    if (!picture) return false;
    const std::int64_t at = static_cast<std::int64_t>(surface.InPlaceOffset) +
                            static_cast<std::int64_t>(row) * surface.Buffers[0].Width * 4 -
                            static_cast<std::int64_t>(picture->Offset);
    if (at < 0 || at >= static_cast<std::int64_t>(picture->Mapped)) return false;
    pixels = picture->Pixels + at / 4;
    return true;
}

void ForgetInPlace(Surface& surface) {
    ForgetBuffer(surface);
    surface.InPlaceShown = false;
}

void ReleaseSharedPools() {
    for (auto& [address, picture] : Pictures()) {
        if (picture->Pool) wl_shm_pool_destroy(picture->Pool);
        picture->Pool = nullptr;
    }
}

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

std::uint32_t* AllocatePixels(std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (count != 0 && bytes / sizeof(std::uint32_t) == count && bytes >= InPlaceFromBytes && G().Shm && !Lost() &&
        SaverMade())
        if (std::unique_ptr<SharedPicture> picture = MakePicture(bytes)) {
            std::uint32_t* pixels = picture->Pixels;
            Pictures().emplace(reinterpret_cast<const char*>(pixels), std::move(picture));
            return pixels;
        }
    return static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
}

void FreePixels(std::uint32_t* pixels, std::size_t) {
    auto& pictures = Pictures();
    auto found = pictures.find(reinterpret_cast<const char*>(pixels));
    if (found == pictures.end()) {
        std::free(pixels);
        return;
    }
    SharedPicture& picture = *found->second;
    // A surface showing it keeps what it shows: the buffer goes, the file's pages stay as they
    // are for as long as the compositor holds them.
    for (auto& window : Windows())
        for (auto& surface : window->Surfaces)
            if (surface->InPlaceFrom == &picture) ForgetBuffer(*surface);
    if (picture.Pool) wl_shm_pool_destroy(picture.Pool);
    munmap(picture.Pixels, picture.Mapped);
    close(picture.File);
    pictures.erase(found);
}

}  // namespace WaylandPlatform
