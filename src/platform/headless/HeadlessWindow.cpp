// In-memory windows: geometry, visibility, focus and a real pixel buffer for the client area,
// and the system's default handling of their messages, recorded for the tests.
#include <algorithm>
#include <stdexcept>

#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {

// Models windows as WindowState records in S().windows, keyed by handles that CreateHostWindow,
// CreateAppWindow and CreateNativeWindow draw from one counter. Only CreateNativeWindow also
// enters a window in targets, where Deliver looks for a receiver, and in created, which the search
// under the cursor walks. Changes that need a repaint put the handle in dirty, and
// ProcessOneMessage turns it into a WM_PAINT once the queue is empty. Destroying a window only
// marks its record, so tests can still read it, and most functions here check that mark first.
WindowState* Find(Platform::Handle handle) {
    auto it = S().windows.find(handle);
    return it == S().windows.end() ? nullptr : &it->second;
}

// Climbs from the window to its top-level ancestor, adding each position and frame inset. A child
// at (10, 10) in a captioned window at (100, 50) gives 10 + 100 + 3 = 113 and 10 + 50 + 25 = 85.
// An unknown handle gives (0, 0).
void ClientOrigin(Platform::Handle handle, int& x, int& y) {
    x = y = 0;
    for (WindowState* w = Find(handle); w != nullptr; w = Find(w->parent)) {
        const Platform::Rect inset = Platform::FrameInsets(w->request.Style, w->request.ExStyle);
        x += w->x + inset.Left;
        y += w->y + inset.Top;
        if (w->parent == 0) break;
    }
}

namespace {

// A new size erases the whole client area to the background.
void ResizePixels(WindowState& w) {
    // PixelAt reads a row that is not stored as background, so dropping the rows is enough to
    // erase.
    w.rows.clear();
    w.rowPixels.clear();
}

// Tests the outer rectangle, frame included, with the right and bottom edges outside. Visibility
// is left to the caller.
bool UnderCursor(Platform::Handle handle) {
    Platform::Rect r;
    return Platform::OuterRect(handle, r) && S().cursorX >= r.Left && S().cursorX < r.Right &&
           S().cursorY >= r.Top && S().cursorY < r.Bottom;
}

}  // namespace

// Stands for another program's window: it has no target and is not in created, so it receives no
// messages and WindowUnderCursor never returns it.
Platform::Handle CreateHostWindow(int x, int y, int width, int height) {
    WindowState w;
    w.handle = S().nextHandle;
    S().nextHandle += 0x10;
    w.foreign = true;
    w.visible = true;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    S().windows[w.handle] = w;
    return w.handle;
}

void RefuseChildren(Platform::Handle host) {
    if (WindowState* w = Find(host)) w->refusesChildren = true;
}

void OnCreateWindow(std::function<void(const Platform::WindowSpec&)> hook) { S().createHook = std::move(hook); }

void DestroyHostWindow(Platform::Handle host) {
    // Its children go with it; each learns of it from a WM_DESTROY of its own.
    for (auto& [handle, w] : S().windows)
        if (w.parent == host && !w.destroyed) {
            // Marked at once but told through the queue: WindowExists is already false when the
            // WM_DESTROY arrives. The target stays registered until then, since Deliver needs it
            // to pass the message on.
            w.destroyed = true;
            w.visible = false;
            Enqueue(handle, WM_DESTROY, 0, 0);
        }
    if (WindowState* w = Find(host)) w->destroyed = true;
}

const WindowState* Window(Platform::Handle handle) { return Find(handle); }
const std::vector<DefaultCall>& DefaultCalls() { return S().defaultCalls; }
int ScreenSaverStarts() { return S().screenSaverStarts; }

// In order of creation, destroyed windows included. The list is a copy, so windows may be created
// while a test walks it.
std::vector<Platform::Handle> OwnWindows() { return S().created; }

// The outer size less the frame: a captioned window of 300 x 200 has a client area of 294 x 172.
bool ClientSize(Platform::Handle window, int& width, int& height) {
    const Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed) return false;
    const Platform::Rect inset = Platform::FrameInsets(w->request.Style, w->request.ExStyle);
    width = w->width - inset.Left - inset.Right;
    height = w->height - inset.Top - inset.Bottom;
    return true;
}

void SetWindowScale(int scale) { S().windowScale = scale; }

bool DeviceClientSize(Platform::Handle window, int& width, int& height) {
    if (!ClientSize(window, width, height)) return false;
    width *= S().windowScale;
    height *= S().windowScale;
    return true;
}

// Coordinates are device pixels of the client area, so at window scale 2 a client width of 294
// allows x from 0 to 587.
std::uint32_t PixelAt(Platform::Handle window, int x, int y) {
    const Headless::WindowState* w = Find(window);
    int cw = 0, ch = 0;
    if (w == nullptr || !DeviceClientSize(window, cw, ch) || x < 0 || y < 0 || x >= cw || y >= ch)
        throw std::out_of_range("no such pixel");
    const auto row = w->rows.find(y);
    return row == w->rows.end() ? w->request.Background : row->second[static_cast<std::size_t>(x)];
}

std::vector<std::uint32_t> ClientPixels(Platform::Handle window) {
    std::vector<std::uint32_t> pixels;
    int cw = 0, ch = 0;
    if (!DeviceClientSize(window, cw, ch)) return pixels;
    // A window smaller than its frame has a negative client size; unclamped, it would become a
    // huge reserve.
    pixels.reserve(static_cast<std::size_t>(std::max(cw, 0)) * std::max(ch, 0));
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) pixels.push_back(PixelAt(window, x, y));
    return pixels;
}

Platform::Handle WindowUnderCursor() {
    // The deepest (latest made) visible window of ours under the cursor.
    for (auto it = S().created.rbegin(); it != S().created.rend(); ++it) {
        const WindowState* w = Find(*it);
        if (w->visible && !w->destroyed && UnderCursor(*it)) return *it;
    }
    return 0;
}

// The window under the cursor comes before the focused one; 0 when there is neither.
Platform::Handle InputWindow() {
    const Platform::Handle under = WindowUnderCursor();
    return under != 0 ? under : S().focus;
}

}  // namespace Headless

using Headless::Find;
using Headless::S;

// Has no target, so messages sent to it are dropped, and showing it never asks for a paint.
Platform::Handle Platform::CreateAppWindow(const std::string& title) {
    Headless::WindowState w;
    w.handle = S().nextHandle;
    S().nextHandle += 0x10;
    w.request.Caption = title;
    w.visible = true;  // the application's window exists before anything is shown
    S().windows[w.handle] = w;
    return w.handle;
}

Platform::Handle Platform::CreateNativeWindow(const WindowSpec& request, MessageTarget* target) {
    // Runs before the parent is checked, so the hook also sees requests that are then refused.
    if (S().createHook) S().createHook(request);
    if ((request.Style & WS_CHILD) != 0) {
        const Headless::WindowState* parent = Find(request.Parent);
        if (parent == nullptr || parent->destroyed || parent->refusesChildren) return 0;
    }
    Headless::WindowState w;
    w.handle = S().nextHandle;
    S().nextHandle += 0x10;
    w.request = request;
    // Only a child keeps its parent. Any other window's position is taken as screen coordinates,
    // even when the request names a parent.
    w.parent = (request.Style & WS_CHILD) != 0 ? request.Parent : 0;
    w.x = request.X;
    w.y = request.Y;
    w.width = request.Width;
    w.height = request.Height;
    w.topmost = (request.ExStyle & WS_EX_TOPMOST) != 0;
    Headless::ResizePixels(w);
    S().windows[w.handle] = w;
    // The pointer is kept, not the object: the target must live until DestroyNativeWindow or a
    // delivered WM_DESTROY removes it.
    S().targets[w.handle] = target;
    S().created.push_back(w.handle);
    return w.handle;
}

// With the target gone, messages still queued for the window are dropped by Deliver. No WM_DESTROY
// is sent from here.
void Platform::DestroyNativeWindow(Handle window) {
    S().targets.erase(window);
    if (Headless::WindowState* w = Find(window)) {
        w->destroyed = true;
        w->visible = false;
    }
    if (S().focus == window) S().focus = 0;
    S().dirty.erase(window);
}

bool Platform::WindowExists(Handle window) {
    const Headless::WindowState* w = Find(window);
    return w != nullptr && !w->destroyed;
}

void Platform::ShowNativeWindow(Handle window, int command) {
    Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed) return;
    if (command == SW_HIDE) {
        w->visible = false;
        return;
    }
    const bool wasVisible = w->visible;
    w->visible = true;
    // Only a window of ours that was hidden until now needs the first paint and the cursor
    // message.
    if (w->foreign || wasVisible || S().targets.count(window) == 0) return;
    S().dirty.insert(window);
    // A window that appears under the cursor is told where the cursor is, as on Windows.
    if (S().cursorKnown && Headless::UnderCursor(window)) {
        int ox = 0, oy = 0;
        Headless::ClientOrigin(window, ox, oy);
        // Screen position less client origin: a cursor at (120, 90) over a client area starting at
        // (103, 75) is reported as (17, 15).
        Headless::Enqueue(window, WM_MOUSEMOVE, 0, MakePointParam(S().cursorX - ox, S().cursorY - oy));
    }
}

// A child's position counts from its parent's client area, a top-level window's from the screen.
// On false, rect is left alone.
bool Platform::OuterRect(Handle window, Rect& rect) {
    const Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed) return false;
    int px = 0, py = 0;
    if (w->parent != 0) Headless::ClientOrigin(w->parent, px, py);
    rect = {px + w->x, py + w->y, px + w->x + w->width, py + w->y + w->height};
    return true;
}

void Platform::MoveNativeWindow(Handle window, int x, int y, int width, int height) {
    Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed) return;
    w->x = x;
    w->y = y;
    // A plain move keeps the pixels; only a new size erases them. Either way a paint is asked for.
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        Headless::ResizePixels(*w);
    }
    S().dirty.insert(window);
}

bool Platform::PlaceWindow(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed) return false;
    if ((flags & SWP_NOMOVE) == 0) { w->x = x; w->y = y; }
    // The position was settled above, so this passes the new one, or the old one under SWP_NOMOVE.
    // A move without a size change skips this call and asks for no paint.
    if ((flags & SWP_NOSIZE) == 0) MoveNativeWindow(window, w->x, w->y, cx, cy);
    // The only stacking request that is recorded; other values of insertAfter change nothing and
    // still return true.
    if ((flags & SWP_NOZORDER) == 0 && insertAfter == HWND_TOPMOST) w->topmost = true;
    return true;
}

// WS_CAPTION is two bits, so both must be set: a window with WS_BORDER alone has no frame.
Platform::Rect Platform::FrameInsets(std::uint32_t style, std::uint32_t) {
    // A plain frame with a caption bar, so client and outer sizes differ as they do elsewhere.
    if ((style & WS_CHILD) == 0 && (style & WS_CAPTION) == WS_CAPTION) return {3, 25, 3, 3};
    return {};
}

void Platform::SetCaption(Handle window, const std::string& caption) {
    if (Headless::WindowState* w = Find(window)) w->request.Caption = caption;
}

// Several calls before the next paint lead to one WM_PAINT, since dirty is a set.
void Platform::InvalidateWindow(Handle window) {
    if (WindowExists(window)) S().dirty.insert(window);
}

void Platform::SetImeMode(Handle window, int mode) {
    if (Headless::WindowState* w = Find(window)) w->imeMode = mode;
}

void Platform::FocusWindow(Handle window) {
    // Focusing the focused window again queues no second WM_SETFOCUS.
    if (!WindowExists(window) || S().focus == window) return;
    S().focus = window;
    Headless::Enqueue(window, WM_SETFOCUS, 0, 0);
}

int Platform::WindowScale(Handle) { return S().windowScale; }

// Answers only for a topmost window of ours without a parent, whose client point becomes a screen
// point by adding its position. With no covers set, the answer is false.
bool Platform::OnCovers(Handle window, int x, int y) {
    const Headless::WindowState* w = Find(window);
    if (w == nullptr || w->destroyed || w->foreign || w->parent != 0 || !w->topmost) return false;
    const int screenX = w->x + x, screenY = w->y + y;  // a borderless window: no frame
    for (const Rect& monitor : S().covers)
        if (screenX >= monitor.Left && screenX < monitor.Right && screenY >= monitor.Top && screenY < monitor.Bottom)
            return true;
    return false;
}

std::intptr_t Platform::DefaultWindowProc(Handle window, Message& message) {
    S().defaultCalls.push_back({window, message.Msg, message.WParam});
    if (message.Msg == WM_SYSCOMMAND) {
        // The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so they are
        // masked off: 0xF063 becomes 0xF060, SC_CLOSE.
        const std::uintptr_t command = message.WParam & 0xFFF0;
        if (command == SC_SCREENSAVE) ++S().screenSaverStarts;
        // Queued rather than sent, so the window gets WM_CLOSE after the current message has been
        // handled.
        if (command == SC_CLOSE) Headless::Enqueue(window, WM_CLOSE, 0, 0);
    }
    // Also drops an InvalidateWindow made earlier in the handling of this same paint.
    if (message.Msg == WM_PAINT) S().dirty.erase(window);
    return 0;
}
