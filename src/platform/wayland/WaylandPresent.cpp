// Pixels on Wayland: each surface has two shared-memory buffers the compositor reads. A present
// writes the changed parts into a buffer the compositor has let go of (the newest one when it
// may, else the other, first brought up to date from the newest), marks them as damage, and
// commits only once the compositor has called back for the last frame: an output that shows
// nothing asks for no new frame. The saver's band is shown in place instead where it can be
// (WaylandSharedPixels.cpp), and the two buffers stay as they were, untouched. A saver's surface
// that shows only black (another output's) has one small black buffer, stretched over it.
#include "WaylandInternal.h"
#include "platform/Messages.h"
#include "platform/posix/text/FreeTypeText.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace WaylandBackend {
namespace {

constexpr std::size_t MostStaleParts = 32;  // beyond this, one rectangle around them all

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->Busy = false; }
const wl_buffer_listener BufferListener = {OnRelease};

void Commit(Surface& surface);

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
    auto* surface = static_cast<Surface*>(data);
    wl_callback_destroy(callback);
    surface->Frame = nullptr;
    if (surface->CommitWanted) Commit(*surface);
}
const wl_callback_listener FrameListener = {OnFrameDone};

// Only the saver's picture is paced by the compositor's frames: it changes 20 times a second.
// A dialog, a hint or a box changes on input alone, and each change is shown at once (a popup
// the compositor has not shown yet may never call back for its first frame).
bool Paced(const Surface& surface) { return surface.Window == nullptr || surface.Window->Saver; }

void Commit(Surface& surface) {
    surface.CommitWanted = false;
    if (surface.Current < 0) return;
    if (!surface.InPlaceShown) surface.Buffers[surface.Current].Busy = true;
    if (Paced(surface)) {
        surface.Frame = wl_surface_frame(surface.Proxy);
        wl_callback_add_listener(surface.Frame, &FrameListener, &surface);
    }
    wl_surface_commit(surface.Proxy);
    surface.Committed = true;
}

bool MakeBuffer(Buffer& buffer, const WaylandSizes::BufferSize& size) {
    buffer.Width = size.Width;
    buffer.Height = size.Height;
    buffer.Bytes = size.Bytes;
    const int fd = memfd_create("prism-chorus", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(buffer.Bytes)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, buffer.Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    buffer.Pixels = static_cast<std::uint32_t*>(memory);  // a new file reads as zeros: black
    wl_shm_pool* pool = wl_shm_create_pool(G().Shm, fd, static_cast<int32_t>(size.Bytes));
    buffer.Proxy = wl_shm_pool_create_buffer(pool, 0, size.Width, size.Height, size.Stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer.Proxy, &BufferListener, &buffer);
    buffer.Busy = false;
    buffer.Stale.clear();
    return true;
}

Platform::Rect Clip(Platform::Rect r, int width, int height) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, width);
    r.Bottom = std::min(r.Bottom, height);
    return r;
}

bool Empty(const Platform::Rect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void CopyRect(const Buffer& from, Buffer& to, const Platform::Rect& r) {
    const std::size_t bytes = static_cast<std::size_t>(r.Right - r.Left) * 4;
    for (int row = r.Top; row < r.Bottom; ++row)
        std::memcpy(to.Pixels + static_cast<std::size_t>(row) * to.Width + r.Left,
                    from.Pixels + static_cast<std::size_t>(row) * from.Width + r.Left, bytes);
}

void AddStale(Buffer& buffer, const Platform::Rect& r) {
    buffer.Stale.push_back(r);
    if (buffer.Stale.size() <= MostStaleParts) return;
    Platform::Rect all = buffer.Stale.front();
    for (const auto& part : buffer.Stale) {
        all.Left = std::min(all.Left, part.Left);
        all.Top = std::min(all.Top, part.Top);
        all.Right = std::max(all.Right, part.Right);
        all.Bottom = std::max(all.Bottom, part.Bottom);
    }
    buffer.Stale.assign(1, all);
}

Surface* NotesSurface(Platform::Handle handle) {
    WindowInfo* window = Find(handle);
    return window ? PictureSurface(*window) : nullptr;
}

// The buffer the next parts go into, holding the newest picture.
Buffer& Target(Surface& surface) {
    Buffer& newest = surface.Buffers[surface.Current];
    if (!newest.Busy) return newest;
    const int other = 1 - surface.Current;
    Buffer& spare = surface.Buffers[other];
    // Both still read (the compositor has not caught up): drawing into the newest one may show
    // a part a frame early, which is better than a frame lost.
    if (spare.Busy) return newest;
    for (const auto& part : spare.Stale) CopyRect(newest, spare, part);
    spare.Stale.clear();
    surface.Current = other;
    return spare;
}

// Shows the surface's first buffer whole, at once.
void ShowFirst(Surface& surface, int bufferScale) {
    wl_surface_set_buffer_scale(surface.Proxy, bufferScale);
    surface.Current = 0;
    const Buffer& first = surface.Buffers[0];
    wl_surface_attach(surface.Proxy, first.Proxy, 0, 0);
    wl_surface_damage_buffer(surface.Proxy, 0, 0, first.Width, first.Height);
    if (surface.Frame) {
        wl_callback_destroy(surface.Frame);
        surface.Frame = nullptr;
    }
    Commit(surface);
    Flush();
}

// A surface that shows only black: the middle pixel of a small black buffer, which its viewport
// stretches over it. The border keeps black whatever a renderer that filters the stretched
// pixel blends with at the surface's edges (sway's software renderer blends with what lies
// outside the buffer: a single pixel would leave a grey edge).
constexpr int BlackBorder = 1;

void ShowBlack(Surface& surface) {
    constexpr int side = 2 * BlackBorder + 1;
    if (!MakeBuffer(surface.Buffers[0], WaylandSizes::BufferSize{side, side, side * 4, side * side * 4})) return;
    ShowFirst(surface, 1);
}

void FreeBuffer(Buffer& buffer) {
    if (buffer.Proxy) wl_buffer_destroy(buffer.Proxy);
    if (buffer.Pixels) munmap(buffer.Pixels, buffer.Bytes);
    buffer = Buffer{};
}

// From a picture shown in place back to the surface's own buffers, which have not followed it:
// new ones take what is shown, black but for the rows of the picture still held.
void LeaveInPlace(Surface& surface) {
    const Buffer& shape = surface.Buffers[0];
    const WaylandSizes::BufferSize size{shape.Width, shape.Height, shape.Width * 4, shape.Bytes};
    for (Buffer& buffer : surface.Buffers) {
        FreeBuffer(buffer);
        const std::uint32_t* shown = nullptr;
        if (!MakeBuffer(buffer, size)) continue;
        for (int row = 0; row < buffer.Height; ++row)
            if (RowShownInPlace(surface, row, shown))
                std::memcpy(buffer.Pixels + static_cast<std::size_t>(row) * buffer.Width, shown,
                            static_cast<std::size_t>(buffer.Width) * 4);
    }
    ForgetInPlace(surface);
    surface.Current = 0;
    if (!surface.Buffers[0].Proxy || !surface.Buffers[1].Proxy) DestroyBuffers(surface);
}

}  // namespace

void DestroyBuffers(Surface& surface) {
    ForgetInPlace(surface);
    for (Buffer& buffer : surface.Buffers) FreeBuffer(buffer);
    surface.Current = -1;
    surface.MadeWidth = surface.MadeHeight = 0;
}

Surface* PictureSurface(WindowInfo& window) {
    for (auto& surface : window.Surfaces)
        if (surface->Picture && surface->Configured && surface->Buffers[0].Proxy) return surface.get();
    return nullptr;
}

void SetUpBuffers(Surface& surface) {
    WindowInfo* window = surface.Window;
    const bool saver = window == nullptr || window->Saver;
    // The saver's surfaces are as large as the compositor made them, at their output's scale;
    // a dialog or a hint keeps its designed size, at the scale of the output it is on.
    const Output* output = FindOutput(surface.OutputId);
    const int scale = saver ? (output ? output->Scale : 1) : window->Scale;
    if (!saver) {
        surface.Width = window->Width;
        surface.Height = window->Height;
    }
    DestroyBuffers(surface);
    surface.Scale = scale;
    if (surface.Width <= 0 || surface.Height <= 0) return;
    // At a fractional scale the saver's buffers hold its true device pixels (buffer scale 1).
    int fractionalWidth = 0, fractionalHeight = 0;
    const bool fractional = saver && FractionalBuffers(surface, fractionalWidth, fractionalHeight);
    // Nothing to show, or more than a shared-memory pool can hold: no buffers, nothing drawn.
    const auto size = fractional ? WaylandSizes::BufferFor(fractionalWidth, fractionalHeight, 1)
                                 : WaylandSizes::BufferFor(surface.Width, surface.Height, scale);
    if (!size) return;
    const int width = size->Width, height = size->Height;
    if (saver && !surface.Picture && StretchOverSurface(surface, BlackBorder)) {
        ShowBlack(surface);
        surface.MadeWidth = width;
        surface.MadeHeight = height;
        return;
    }
    for (Buffer& buffer : surface.Buffers) {
        if (!MakeBuffer(buffer, *size)) {
            DestroyBuffers(surface);
            return;
        }
        if (saver) continue;
        std::fill(buffer.Pixels, buffer.Pixels + static_cast<std::size_t>(width) * height, window->Background);
        PaintTitleStrip(*window, surface, buffer.Pixels);
    }
    surface.MadeWidth = width;
    surface.MadeHeight = height;
    // Sharp at any scale: one buffer pixel to each device pixel.
    ShowFirst(surface, fractional ? 1 : scale);
    if (!saver) {
        // The framework composes the window again, at the new scale.
        window->NeedsPaint = true;
        return;
    }
    if (!surface.Picture || !window) return;
    // The window's size is the one the compositor gave, in device pixels.
    window->Width = width;
    window->Height = height;
    Post(window->Handle, WM_SIZE, 0, WaylandSizes::SizeParam(width, height));
}

void ScheduleCommit(Surface& surface) {
    if (surface.Frame) surface.CommitWanted = true;
    else Commit(surface);
}

}  // namespace WaylandBackend

namespace WaylandPlatform {
using namespace WaylandBackend;

void PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride, const std::vector<Rect>& sources,
                       int x, int y) {
    Surface* surface = NotesSurface(window);
    if (!surface || surface->Current < 0 || Lost()) return;
    if (PresentInPlace(*surface, pixels, stride, sources, x, y)) return;
    if (surface->InPlaceShown) LeaveInPlace(*surface);
    if (surface->Current < 0) return;
    Buffer& target = Target(*surface);
    Buffer& other = surface->Buffers[&target == &surface->Buffers[0] ? 1 : 0];
    // A dialog's client area lies below our title strip, where we draw one.
    y += surface->TitleHeight * surface->Scale;
    bool any = false;
    for (const Rect& source : sources) {
        const Rect part = Clip(Rect{x + source.Left, y + source.Top, x + source.Right, y + source.Bottom},
                               target.Width, target.Height);
        if (Empty(part)) continue;
        const std::size_t bytes = static_cast<std::size_t>(part.Right - part.Left) * 4;
        for (int row = part.Top; row < part.Bottom; ++row)
            std::memcpy(target.Pixels + static_cast<std::size_t>(row) * target.Width + part.Left,
                        pixels + static_cast<std::size_t>(row - y) * static_cast<std::size_t>(stride) + (part.Left - x),
                        bytes);
        wl_surface_damage_buffer(surface->Proxy, part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top);
        AddStale(other, part);
        any = true;
    }
    if (!any) return;
    wl_surface_attach(surface->Proxy, target.Proxy, 0, 0);
    ScheduleCommit(*surface);
}

void PresentPixels(Handle window, const std::uint32_t* pixels, int stride, const Rect& source, int x, int y) {
    WaylandPlatform::PresentPixelRects(window, pixels, stride, std::vector<Rect>{source}, x, y);
}

// Text with FreeType and fontconfig: the faces the X11 dialog gets through Xft, drawn the same.
int RenderText(std::uint32_t* pixels, int width, int height, const Font& font, std::uint32_t color, int x, int y,
               const std::string& text) {
    return PosixText::RenderText(pixels, width, height, font, color, x, y, text, font.Scale);
}

}  // namespace WaylandPlatform
