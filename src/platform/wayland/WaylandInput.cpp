// Input on Wayland: the seat's pointer and keyboard, bound while the seat offers them (a test's
// virtual devices come and go), turned into Windows' messages for the saver's window. Pointer
// positions arrive per surface in logical pixels; through the outputs' logical places they
// become one desktop, then the notes' output's device pixels, the window's own, so that
// crossing to another output is no jump. Keys held when the keyboard came to us (the idle
// daemon's own) send no press, so they end nothing.
#include "WaylandInternal.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace WaylandBackend {
namespace {

wl_pointer* pointer = nullptr;
wl_keyboard* keyboard = nullptr;
uint32_t enterSerial = 0;
wl_surface* pointerSurface = nullptr;  // the surface the pointer is over; nullptr when none
bool pointerSeen = false;
double globalX = 0, globalY = 0;  // logical, across the outputs
bool shift = false, control = false, alt = false;
std::uintptr_t buttons = 0;

// Linux input codes of the keys with a meaning of their own.
constexpr uint32_t KeyEscape = 1, KeyTab = 15, KeyEnter = 28, KeyLeftCtrl = 29, KeyLeftShift = 42,
                   KeyRightShift = 54, KeyLeftAlt = 56, KeySpace = 57, KeyRightCtrl = 97, KeyRightAlt = 100,
                   KeyUp = 103, KeyLeft = 105, KeyRight = 106, KeyDown = 108, KeyKeypadEnter = 96;
constexpr uint32_t ButtonLeft = 0x110, ButtonRight = 0x111, ButtonMiddle = 0x112;

// A virtual key for a Linux key code, by its place on the usual keyboard; the saver only needs
// to tell Tab and the modifiers from the rest, the rest is named as well as it can be.
std::uint16_t VirtualKeyOf(uint32_t code) {
    switch (code) {
    case KeyEscape: return VK_ESCAPE;
    case KeyTab: return VK_TAB;
    case KeyEnter: case KeyKeypadEnter: return VK_RETURN;
    case KeyLeftCtrl: case KeyRightCtrl: return VK_CONTROL;
    case KeyLeftShift: case KeyRightShift: return VK_SHIFT;
    case KeyLeftAlt: case KeyRightAlt: return VK_MENU;
    case KeySpace: return VK_SPACE;
    case KeyUp: return VK_UP;
    case KeyLeft: return VK_LEFT;
    case KeyRight: return VK_RIGHT;
    case KeyDown: return VK_DOWN;
    default: break;
    }
    static const struct { uint32_t first; const char* keys; } Rows[] = {
        {2, "1234567890"}, {16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};
    for (const auto& row : Rows)
        if (code >= row.first && code < row.first + std::strlen(row.keys))
            return static_cast<std::uint16_t>(row.keys[code - row.first]);
    if (code >= 59 && code <= 68) return static_cast<std::uint16_t>(VK_F1 + (code - 59));
    return 0xFF;  // a key with no name of ours
}

void NoteModifier(uint32_t code, bool down) {
    switch (code) {
    case KeyLeftShift: case KeyRightShift: shift = down; break;
    case KeyLeftCtrl: case KeyRightCtrl: control = down; break;
    case KeyLeftAlt: case KeyRightAlt: alt = down; break;
    default: break;
    }
}

bool ClientPoint(Platform::Point& point) {
    const Output* notes = NotesOutput();
    if (!pointerSeen || !notes) return false;
    point.X = static_cast<int>(std::floor((globalX - notes->X) * notes->Scale));
    point.Y = static_cast<int>(std::floor((globalY - notes->Y) * notes->Scale));
    return true;
}

std::uintptr_t MouseFlags() {
    std::uintptr_t flags = buttons;
    if (shift) flags |= MK_SHIFT;
    if (control) flags |= MK_CONTROL;
    return flags;
}

void PostPointer(std::uint32_t msg) {
    WindowInfo* window = SaverWindow();
    Platform::Point point;
    if (!window || !ClientPoint(point)) return;
    Post(window->Handle, msg, MouseFlags(), MakePointParam(point.X, point.Y));
}

void Place(wl_surface* proxy, wl_fixed_t x, wl_fixed_t y) {
    const Surface* surface = SurfaceOf(proxy);
    const Output* output = surface ? FindOutput(surface->OutputId) : nullptr;
    if (!output) return;
    globalX = output->X + wl_fixed_to_double(x);
    globalY = output->Y + wl_fixed_to_double(y);
    pointerSeen = true;
}

// ---- the pointer ------------------------------------------------------------------------

void OnEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    enterSerial = serial;
    pointerSurface = surface;
    ApplyPointerVisibility();
    Place(surface, x, y);
    PostPointer(WM_MOUSEMOVE);
}

void OnLeave(void*, wl_pointer*, uint32_t, wl_surface*) { pointerSurface = nullptr; }

void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    // Motion is in the coordinates of the surface the pointer entered last.
    Place(pointerSurface, x, y);
    PostPointer(WM_MOUSEMOVE);
}

void OnButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    std::uint32_t msg = 0;
    std::uintptr_t flag = 0;
    if (button == ButtonLeft) { msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; flag = MK_LBUTTON; }
    else if (button == ButtonRight) { msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; flag = MK_RBUTTON; }
    else if (button == ButtonMiddle) { msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; flag = MK_MBUTTON; }
    else return;
    buttons = down ? buttons | flag : buttons & ~flag;
    PostPointer(msg);
}

void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener PointerListener = {OnEnter, OnLeave, OnMotion, OnButton, OnAxis,
                                             OnFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete, nullptr};

// ---- the keyboard -----------------------------------------------------------------------

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    NoteModifier(code, down);
    WindowInfo* window = SaverWindow();
    if (!window) return;
    const std::uint16_t vk = VirtualKeyOf(code);
    // Alt and the keys held with it are system keys, as on Windows.
    const bool system = alt || vk == VK_MENU;
    const std::uint32_t msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window->Handle, msg, vk, system ? KF_ALTDOWN_LPARAM | 1 : 1);
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener KeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave, OnKey, OnModifiers,
                                               OnRepeatInfo};

}  // namespace

void SeatChanged(std::uint32_t capabilities) {
    wl_seat* seat = G().Seat;
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasPointer && !pointer) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &PointerListener, nullptr);
    } else if (!hasPointer && pointer) {
        wl_pointer_release(pointer);
        pointer = nullptr;
        pointerSurface = nullptr;
    }
    if (hasKeyboard && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &KeyboardListener, nullptr);
    } else if (!hasKeyboard && keyboard) {
        wl_keyboard_release(keyboard);
        keyboard = nullptr;
    }
}

void ForgetSurface(wl_surface* surface) {
    if (pointerSurface == surface) pointerSurface = nullptr;
}

bool PointerInWindow(Platform::Point& point) { return ClientPoint(point); }

bool ModifierHeld(int virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT: return shift;
    case VK_CONTROL: return control;
    case VK_MENU: return alt;
    default: return false;
    }
}

void ApplyPointerVisibility() {
    // Over our surfaces the pointer shows no image while the saver hides it; elsewhere it is
    // the compositor's and other windows' to draw.
    if (pointer && pointerSurface && PointerDisplayCount() < 0) wl_pointer_set_cursor(pointer, enterSerial, nullptr, 0, 0);
}

}  // namespace WaylandBackend
