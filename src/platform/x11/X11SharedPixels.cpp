// Large pictures live in memory shared with the X server (MIT-SHM), so presenting a part of
// one is a small request: no pixels cross the socket, the program does not block while the
// server reads them, and the server copies them once. Small pictures, a server that cannot
// attach our memory (another machine, no extension) or pixels the visual cannot take as
// they are get plain memory and go through XPutImage.
#include "X11Internal.h"

#include <X11/extensions/XShm.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace X11Backend {
namespace {

// Below this a picture costs little to send, and a segment costs two round trips to make
// and to free: the saver's band (from 640 pixels wide) is shared, its note cells are not.
constexpr std::size_t SharedFromBytes = 256 * 1024;

struct Segment {
    XShmSegmentInfo info{};
    std::size_t bytes = 0;
    XImage* image = nullptr;  // the segment seen as rows of `imageStride` pixels
    int imageStride = 0;
};

// By address, so that a pointer anywhere into a picture finds its segment.
std::map<const char*, std::unique_ptr<Segment>>& Segments() {
    static auto* segments = new std::map<const char*, std::unique_ptr<Segment>>;
    return *segments;
}

enum class Support { Unknown, Yes, No };
Support support = Support::Unknown;

bool MayShare(std::size_t bytes) {
    if (bytes < SharedFromBytes || Dpy() == nullptr || !DirectPixels() || support == Support::No) return false;
    if (support == Support::Unknown) support = XShmQueryExtension(Dpy()) ? Support::Yes : Support::No;
    return support == Support::Yes;
}

void Release(Segment& segment) {
    if (segment.image) {
        segment.image->data = nullptr;  // the memory is the segment's, detached below
        XDestroyImage(segment.image);
    }
    shmdt(segment.info.shmaddr);
}

// A new segment attached by us and by the server, or nullptr. It is marked for removal as
// soon as we have attached it: the system frees it once the server has let go of it too, even
// if this process is killed at any later moment. Linux lets the server attach a segment so
// marked while it exists.
std::unique_ptr<Segment> Attach(std::size_t bytes) {
    auto segment = std::make_unique<Segment>();
    segment->bytes = bytes;
    segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->info.shmid < 0) return nullptr;
    void* address = shmat(segment->info.shmid, nullptr, 0);
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return nullptr;
    segment->info.shmaddr = static_cast<char*>(address);
    segment->info.readOnly = True;
    bool attached = false;
    {
        ErrorTrap trap;
        attached = XShmAttach(Dpy(), &segment->info) && !trap.Failed();  // Failed() waits for the server
    }
    if (!attached) {
        // A server on another machine says it has the extension and then cannot attach.
        support = Support::No;
        Release(*segment);
        return nullptr;
    }
    return segment;
}

}  // namespace

XImage* SharedImageOf(const std::uint32_t* pixels, int stride, int& column, int& row) {
    auto& segments = Segments();
    const char* at = reinterpret_cast<const char*>(pixels);
    auto found = segments.upper_bound(at);
    if (found == segments.begin() || stride <= 0) return nullptr;
    --found;
    Segment& segment = *found->second;
    const std::size_t offset = static_cast<std::size_t>(at - found->first);
    if (offset >= segment.bytes) return nullptr;
    if (segment.imageStride != stride) {
        if (segment.image) {
            segment.image->data = nullptr;
            XDestroyImage(segment.image);
        }
        const std::size_t rows = segment.bytes / (static_cast<std::size_t>(stride) * 4);
        segment.image = XShmCreateImage(Dpy(), TheVisual(), static_cast<unsigned>(TheDepth()), ZPixmap,
                                        segment.info.shmaddr, &segment.info, static_cast<unsigned>(stride),
                                        static_cast<unsigned>(rows));
        segment.imageStride = segment.image ? stride : 0;
        if (!segment.image) return nullptr;
    }
    const std::size_t first = offset / 4;
    column = static_cast<int>(first % static_cast<std::size_t>(stride));
    row = static_cast<int>(first / static_cast<std::size_t>(stride));
    return segment.image;
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

std::uint32_t* AllocatePixels(std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (count != 0 && bytes / sizeof(std::uint32_t) == count && MayShare(bytes)) {
        if (std::unique_ptr<Segment> segment = Attach(bytes)) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(segment->info.shmaddr);  // zero-filled by the system
            Segments().emplace(segment->info.shmaddr, std::move(segment));
            return pixels;
        }
    }
    return static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
}

void FreePixels(std::uint32_t* pixels, std::size_t) {
    auto& segments = Segments();
    auto found = segments.find(reinterpret_cast<const char*>(pixels));
    if (found == segments.end()) {
        std::free(pixels);
        return;
    }
    // The server may still be reading a part presented a moment ago: let it finish and let
    // go before the memory goes away.
    XShmDetach(Dpy(), &found->second->info);
    XSync(Dpy(), False);
    Release(*found->second);
    segments.erase(found);
}

}  // namespace X11Platform
