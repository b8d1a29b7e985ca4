// Scripted pointer and keyboard input: moves, buttons and keys become the messages Windows
// would send, to the window under the cursor or the one with the focus.
#include "HeadlessState.h"
#include "platform/Messages.h"

namespace Headless {

namespace {

std::uintptr_t ButtonFlags() {
    std::uintptr_t flags = 0;
    if (S().keysDown.count(VK_SHIFT)) flags |= MK_SHIFT;
    if (S().keysDown.count(VK_CONTROL)) flags |= MK_CONTROL;
    if (S().keysDown.count(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (S().keysDown.count(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (S().keysDown.count(VK_MBUTTON)) flags |= MK_MBUTTON;
    return flags;
}

// The window holding the capture takes the pointer wherever it is; else the one under it.
// Over no window of ours, the pointer's messages go to other programs: none reach us.
Platform::Handle PointerWindow() {
    const WindowState* captured = Find(S().capture);
    return captured != nullptr && !captured->destroyed ? S().capture : WindowUnderCursor();
}

// The window the pointer was over hears that it left (WM_MOUSELEAVE), as Windows tells a
// window that asked to track it. A window holding the capture keeps the pointer until then.
void NoteLeaving() {
    if (S().capture != 0) return;
    const Platform::Handle before = S().pointerOver;
    const Platform::Handle under = WindowUnderCursor();
    S().pointerOver = under;
    const WindowState* left = Find(before);
    if (before != under && left != nullptr && !left->destroyed) Enqueue(before, WM_MOUSELEAVE, 0, 0);
}

void PointerMessage(std::uint32_t msg) {
    const Platform::Handle window = PointerWindow();
    if (window == 0) return;
    int ox = 0, oy = 0;
    ClientOrigin(window, ox, oy);
    Enqueue(window, msg, ButtonFlags(), MakePointParam(S().cursorX - ox, S().cursorY - oy));
}

}  // namespace

void SetCursorPos(int x, int y) {
    S().cursorX = x;
    S().cursorY = y;
    S().cursorKnown = true;
}

void ForgetCursorPos() { S().cursorKnown = false; }

void ImposeClientSizeAt(std::uint64_t at, Platform::Handle window, int width, int height) {
    CallAt(at, [window, width, height] {
        const WindowState* w = Window(window);
        if (w == nullptr || w->destroyed) return;
        Platform::MoveNativeWindow(window, w->x, w->y, width, height);
        Enqueue(window, WM_SIZE, 0, static_cast<std::intptr_t>((height & 0xFFFF) << 16 | (width & 0xFFFF)));
    });
}

void SetKeyDown(std::uint16_t virtualKey, bool down) {
    if (down) S().keysDown.insert(virtualKey);
    else S().keysDown.erase(virtualKey);
}

void MoveCursorAt(std::uint64_t at, int x, int y) {
    CallAt(at, [x, y] {
        SetCursorPos(x, y);
        NoteLeaving();
        PointerMessage(WM_MOUSEMOVE);
    });
}

void ButtonAt(std::uint64_t at, int button, bool down) {
    CallAt(at, [button, down] {
        static const std::uint32_t downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const std::uint32_t ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static const std::uint16_t keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        const int i = button - 1;
        SetKeyDown(keys[i], down);
        PointerMessage(down ? downs[i] : ups[i]);
    });
}

void KeyAt(std::uint64_t at, std::uint16_t virtualKey, bool down) {
    CallAt(at, [virtualKey, down] {
        SetKeyDown(virtualKey, down);
        const Platform::Handle window = S().focus != 0 ? S().focus : InputWindow();
        if (window == 0) return;
        // Alt itself and keys held with Alt are system keys.
        const bool alt = S().keysDown.count(VK_MENU) != 0 || virtualKey == VK_MENU;
        const std::uint32_t msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        Enqueue(window, msg, virtualKey, alt ? KF_ALTDOWN_LPARAM : 0);
    });
}

}  // namespace Headless
