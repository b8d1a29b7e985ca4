// Input on Wayland: the seat's pointer and keyboard, bound while the seat offers them (a test's
// virtual devices come and go), turned into Windows' messages for the saver's window. Pointer
// positions arrive per surface in logical pixels; through the outputs' logical places they
// become one desktop, then the notes' output's device pixels, the window's own, so that
// crossing to another output is no jump. Keys held when the keyboard came to us (the idle
// daemon's own) send no press, so they end nothing. Keys are named through the keymap the
// compositor sends (a virtual keyboard numbers its keys its own way), as X names them by keysym.
// The keyboard leaving the saver for something not ours (a shell's overview) ends the run, as a
// key would: a saver left running beneath the shell is of no use to anyone.
#include "WaylandInternal.h"
#include "platform/Messages.h"

#include "relative-pointer-unstable-v1-client.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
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

// Where the compositor offers it (and pointer frames), the pointer's own motion moves the
// pointer's place across the desktop: an enter's position may be where a window lay while it
// was still being placed (bare mutter reports the place from before full screen), and measuring
// the next absolute motion against it would read as a jump. Only the first enter places the
// pointer then. A frame with no relative motion (an absolute device: a tablet, a remote
// desktop) takes its place from the absolute motion as before.
zwp_relative_pointer_v1* relativePointer = nullptr;
bool frameMoved = false, frameRelative = false;

// The keyboard left a surface of the saver's; unless it entered another of them in the same
// dispatch, the run ends.
bool keyboardLeftSaver = false;

constexpr uint32_t ButtonLeft = 0x110, ButtonRight = 0x111, ButtonMiddle = 0x112;

// The keyboard's keymap, as the compositor sent it; nullptr until then.
xkb_context* keymapContext = nullptr;
xkb_keymap* keymap = nullptr;
xkb_state* keyState = nullptr;

struct KeyName {
    xkb_keysym_t sym;
    std::uint16_t vk;
};

constexpr KeyName Keys[] = {
    {XKB_KEY_Return, VK_RETURN}, {XKB_KEY_KP_Enter, VK_RETURN}, {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_Tab, VK_TAB}, {XKB_KEY_ISO_Left_Tab, VK_TAB}, {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Delete, 0x2E}, {XKB_KEY_Insert, 0x2D}, {XKB_KEY_Home, 0x24},
    {XKB_KEY_End, 0x23}, {XKB_KEY_Prior, 0x21}, {XKB_KEY_Next, 0x22}, {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_Up, VK_UP}, {XKB_KEY_Right, VK_RIGHT}, {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_Shift_L, VK_SHIFT}, {XKB_KEY_Shift_R, VK_SHIFT}, {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL}, {XKB_KEY_Alt_L, VK_MENU}, {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_Meta_L, VK_MENU}, {XKB_KEY_Meta_R, VK_MENU}, {XKB_KEY_ISO_Level3_Shift, VK_MENU},
    {XKB_KEY_Super_L, 0x5B}, {XKB_KEY_Super_R, 0x5C}, {XKB_KEY_Menu, 0x5D}, {XKB_KEY_Caps_Lock, 0x14},
};

// Windows' virtual key for a keysym, as the X11 backend names them: letters and digits as
// themselves, the keys with a meaning of their own from the table, anything else as a key
// with no name of ours (it still ends the saver).
std::uint16_t VirtualKeyOf(xkb_keysym_t sym) {
    for (const KeyName& key : Keys)
        if (key.sym == sym) return key.vk;
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<std::uint16_t>('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<std::uint16_t>(sym);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<std::uint16_t>(sym);
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return static_cast<std::uint16_t>(VK_F1 + (sym - XKB_KEY_F1));
    return 0xFF;
}

// The keysym of a key as the keymap names it, before any modifier (Shift+Tab is still Tab).
xkb_keysym_t KeysymOf(uint32_t code) {
    if (!keymap) return XKB_KEY_NoSymbol;
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, code + 8, 0, 0, &syms);
    return count > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

void NoteModifier(std::uint16_t vk, bool down) {
    switch (vk) {
    case VK_SHIFT: shift = down; break;
    case VK_CONTROL: control = down; break;
    case VK_MENU: alt = down; break;
    default: break;
    }
}

void ForgetKeymap() {
    if (keyState) xkb_state_unref(keyState);
    if (keymap) xkb_keymap_unref(keymap);
    keyState = nullptr;
    keymap = nullptr;
}

bool ClientPoint(Platform::Point& point) {
    const Output* notes = NotesOutput();
    if (!pointerSeen || !notes) return false;
    point.X = static_cast<int>(std::floor((globalX - notes->X) * NotesScale()));
    point.Y = static_cast<int>(std::floor((globalY - notes->Y) * NotesScale()));
    return true;
}

std::uintptr_t MouseFlags() {
    std::uintptr_t flags = buttons;
    if (shift) flags |= MK_SHIFT;
    if (control) flags |= MK_CONTROL;
    return flags;
}

// Where the pointer is on the surface it is over, in that surface's designed pixels.
double localX = 0, localY = 0;
// The keyboard's window: the saver, a dialog, or none.
Platform::Handle keyboardWindow = 0;

Surface* PointerSurface() { return pointerSurface ? SurfaceOf(pointerSurface) : nullptr; }

// A dialog's or a hint's client area lies below our title strip, where there is one.
bool OnStrip(const Surface& surface) { return localY < surface.TitleHeight; }

void PostPointer(std::uint32_t msg) {
    Surface* surface = PointerSurface();
    WindowInfo* owner = surface ? surface->Window : nullptr;
    if (owner && !owner->Saver) {
        if (OnStrip(*surface)) return;
        const int x = static_cast<int>(std::floor(localX)), y = static_cast<int>(std::floor(localY)) - surface->TitleHeight;
        Post(owner->Handle, msg, MouseFlags(), MakePointParam(x, y));
        return;
    }
    WindowInfo* window = SaverWindow();
    Platform::Point point;
    if (!window || !ClientPoint(point)) return;
    Post(window->Handle, msg, MouseFlags(), MakePointParam(point.X, point.Y));
}

void Place(wl_surface* proxy, double x, double y) {
    localX = x;
    localY = y;
    const Surface* surface = SurfaceOf(proxy);
    const Output* output = surface ? FindOutput(surface->OutputId) : nullptr;
    if (!output) return;
    globalX = output->X + x;
    globalY = output->Y + y;
    pointerSeen = true;
}

// ---- the pointer ------------------------------------------------------------------------

void OnEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    enterSerial = serial;
    pointerSurface = surface;
    ApplyPointerShape();
    if (relativePointer && pointerSeen) {
        localX = wl_fixed_to_double(x);
        localY = wl_fixed_to_double(y);
    } else {
        Place(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    PostPointer(WM_MOUSEMOVE);
}

void OnLeave(void*, wl_pointer*, uint32_t, wl_surface*) {
    // Gone from a dialog or its hint: over no control of it any more.
    if (Surface* surface = PointerSurface())
        if (surface->Window && !surface->Window->Saver) Post(surface->Window->Handle, WM_MOUSELEAVE, 0, 0);
    pointerSurface = nullptr;
}

void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    // Motion is in the coordinates of the surface the pointer entered last.
    if (relativePointer) {
        // The frame decides how the pointer moved.
        localX = wl_fixed_to_double(x);
        localY = wl_fixed_to_double(y);
        frameMoved = true;
        return;
    }
    Place(pointerSurface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    PostPointer(WM_MOUSEMOVE);
}

void OnButton(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    Surface* surface = PointerSurface();
    if (surface && surface->Window && !surface->Window->Saver && OnStrip(*surface) && button == 0x110) {
        if (down) TitleStripPressed(*surface->Window, *surface, localX, localY, serial);
        else TitleStripReleased(*surface->Window, *surface, localX, localY);
        return;
    }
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
void OnFrame(void*, wl_pointer*) {
    if (!frameMoved && !frameRelative) return;
    if (!frameRelative) Place(pointerSurface, localX, localY);
    frameMoved = frameRelative = false;
    PostPointer(WM_MOUSEMOVE);
}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener PointerListener = {OnEnter, OnLeave, OnMotion, OnButton, OnAxis,
                                             OnFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete, nullptr};

void OnRelativeMotion(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
                      wl_fixed_t) {
    // The accelerated motion: what moves the pointer on the screen, the distance a person sees.
    if (!pointerSeen) return;
    globalX += wl_fixed_to_double(dx);
    globalY += wl_fixed_to_double(dy);
    frameRelative = true;
}

const zwp_relative_pointer_v1_listener RelativePointerListener = {OnRelativeMotion};

void ReleasePointer() {
    if (relativePointer) zwp_relative_pointer_v1_destroy(relativePointer);
    relativePointer = nullptr;
    frameMoved = frameRelative = false;
    wl_pointer_release(pointer);
    pointer = nullptr;
    pointerSurface = nullptr;
}

// ---- the keyboard -----------------------------------------------------------------------

void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    ForgetKeymap();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            if (!keymapContext) keymapContext = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
            // The text ends with a NUL inside `size`; the length handed on leaves it out.
            if (keymapContext)
                keymap = xkb_keymap_new_from_buffer(keymapContext, static_cast<const char*>(text),
                                                    strnlen(static_cast<const char*>(text), size),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    if (keymap) keyState = xkb_state_new(keymap);
    close(fd);
}
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* proxy, wl_array*) {
    Surface* surface = proxy ? SurfaceOf(proxy) : nullptr;
    WindowInfo* window = surface ? surface->Window : nullptr;
    keyboardWindow = window ? window->Handle : 0;
    if (window && window->Saver) keyboardLeftSaver = false;
    if (window && !window->Saver) Post(window->Handle, WM_SETFOCUS, 0, 0);
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* proxy) {
    const Surface* surface = proxy ? SurfaceOf(proxy) : nullptr;
    if (surface && surface->Window && surface->Window->Saver) keyboardLeftSaver = true;
    keyboardWindow = 0;
}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    const std::uint16_t vk = VirtualKeyOf(KeysymOf(code));
    NoteModifier(vk, down);
    WindowInfo* window = keyboardWindow ? Find(keyboardWindow) : nullptr;
    if (!window) window = SaverWindow();
    if (!window) return;
    // Alt and the keys held with it are system keys, as on Windows.
    const bool system = alt || vk == VK_MENU;
    const std::uint32_t msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window->Handle, msg, vk, system ? KF_ALTDOWN_LPARAM | 1 : 1);
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
    if (!keyState) return;
    xkb_state_update_mask(keyState, depressed, latched, locked, 0, 0, group);
    shift = xkb_state_mod_name_is_active(keyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_DEPRESSED) > 0;
    control = xkb_state_mod_name_is_active(keyState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_DEPRESSED) > 0;
    alt = xkb_state_mod_name_is_active(keyState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_DEPRESSED) > 0;
}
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
        // Without frames a relative motion could not be told from the absolute one it goes with.
        if (G().RelativePointers && wl_pointer_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION) {
            relativePointer = zwp_relative_pointer_manager_v1_get_relative_pointer(G().RelativePointers, pointer);
            zwp_relative_pointer_v1_add_listener(relativePointer, &RelativePointerListener, nullptr);
        }
    } else if (!hasPointer && pointer) {
        ReleasePointer();
    }
    if (hasKeyboard && !keyboard) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &KeyboardListener, nullptr);
    } else if (!hasKeyboard && keyboard) {
        wl_keyboard_release(keyboard);
        keyboard = nullptr;
        // The keyboard itself went (unplugged, a virtual one closed): its focus went nowhere.
        keyboardLeftSaver = false;
    }
}

void KeyboardSettled() {
    if (!keyboardLeftSaver) return;
    keyboardLeftSaver = false;
    WindowInfo* saver = SaverWindow();
    if (keyboardWindow || !saver) return;
    // Gone to something not ours: the person has acted, as with a key (one with no name of ours).
    Post(saver->Handle, WM_KEYDOWN, 0xFF, 1);
}

void ForgetSurface(wl_surface* surface) {
    if (pointerSurface == surface) pointerSurface = nullptr;
    const Surface* known = SurfaceOf(surface);
    if (known && known->Window && known->Window->Handle == keyboardWindow) keyboardWindow = 0;
}

bool PointerOnScreen(Platform::Point& point) {
    const Surface* surface = PointerSurface();
    const WindowInfo* window = surface ? surface->Window : nullptr;
    if (!window || window->Saver) return ClientPoint(point);
    // A dialog's corner is the origin of its screen; a hint lies where its owner placed it.
    point.X = static_cast<int>(std::floor(localX)) + (window->Type == Kind::Hint ? window->X : 0);
    point.Y = static_cast<int>(std::floor(localY)) + (window->Type == Kind::Hint ? window->Y : 0);
    return true;
}

bool ModifierHeld(int virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT: return shift;
    case VK_CONTROL: return control;
    case VK_MENU: return alt;
    default: return false;
    }
}

void ApplyPointerShape() {
    // Over the saver the pointer shows no image while the saver hides it; over a dialog it is
    // the arrow or the hand its window asked for; elsewhere it is the compositor's to draw.
    const Surface* surface = PointerSurface();
    if (!pointer || !surface || !surface->Window) return;
    if (surface->Window->Saver) {
        if (PointerDisplayCount() < 0) wl_pointer_set_cursor(pointer, enterSerial, nullptr, 0, 0);
        return;
    }
    const bool strip = localY < surface->TitleHeight;
    SetCursorImage(pointer, enterSerial, strip ? 0 : surface->Window->PointerShape, surface->Window->Scale);
}

}  // namespace WaylandBackend
