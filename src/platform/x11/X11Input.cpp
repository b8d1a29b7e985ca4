// X events become Windows messages for the window's target: pointer motion and buttons, keys
// with Windows virtual-key codes (Alt makes them system keys), exposure, the close box,
// focus, and the destruction of a window of ours by someone else (the preview host).
#include "X11Internal.h"
#include "platform/Messages.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <bitset>

namespace X11Backend {
namespace {

constexpr std::uint16_t VkNoMapping = 0xFF;  // what Windows reports for a key it cannot name

Window focused = 0;
std::bitset<256> keysDown;          // by key code, from our own key events
std::uint16_t keyVk[256] = {};      // the virtual key each code was pressed as
unsigned modifiers = 0;             // Shift, Control and Alt after the latest input event
bool modifiersSeen = false;

unsigned ModifierMask(std::uint16_t vk) {
    switch (vk) {
    case VK_SHIFT: return ShiftMask;
    case VK_CONTROL: return ControlMask;
    case VK_MENU: return Mod1Mask;
    default: return 0;
    }
}

// The modifiers as the input event being handled leaves them, like Windows' GetKeyState
// while a message is processed (not the state of the keyboard at this very moment).
void NoteModifiers(unsigned state) {
    modifiers = state & (ShiftMask | ControlMask | Mod1Mask);
    modifiersSeen = true;
}

std::uintptr_t MouseFlags(unsigned state) {
    std::uintptr_t flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button2Mask) flags |= MK_MBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

struct KeyName {
    KeySym sym;
    std::uint16_t vk;
};

constexpr KeyName Keys[] = {
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB}, {XK_space, VK_SPACE}, {XK_BackSpace, 0x08}, {XK_Delete, 0x2E},
    {XK_Insert, 0x2D}, {XK_Home, 0x24}, {XK_End, 0x23}, {XK_Prior, 0x21}, {XK_Next, 0x22},
    {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Clear, 0x0C},
    {XK_Pause, 0x13}, {XK_Print, 0x2C}, {XK_Scroll_Lock, 0x91}, {XK_Num_Lock, 0x90}, {XK_Caps_Lock, 0x14},
    {XK_Menu, 0x5D}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C},
    {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU}, {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_KP_Home, 0x24}, {XK_KP_Up, VK_UP}, {XK_KP_Prior, 0x21},
    {XK_KP_Left, VK_LEFT}, {XK_KP_Begin, 0x0C}, {XK_KP_Right, VK_RIGHT}, {XK_KP_End, 0x23},
    {XK_KP_Down, VK_DOWN}, {XK_KP_Next, 0x22}, {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E},
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD}, {XK_period, 0xBE},
    {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE}, {XK_less, 0xE2},
    {XK_Henkan, 0x1C}, {XK_Muhenkan, 0x1D}, {XK_Zenkaku_Hankaku, 0xF3}, {XK_Hiragana_Katakana, 0xF2},
};

std::intptr_t KeyParam(const XKeyEvent& event, bool alt, bool repeat, bool up) {
    std::intptr_t param = 1 | (static_cast<std::intptr_t>((event.keycode - 8) & 0xFF) << 16);
    if (alt) param |= KF_ALTDOWN_LPARAM;
    if (repeat || up) param |= std::intptr_t{1} << 30;  // the key was down before
    if (up) param |= static_cast<std::intptr_t>(std::uint32_t{1} << 31);
    return param;
}

void HandleKey(XKeyEvent& event, bool press) {
    std::uint16_t vk = VirtualKeyOf(event);
    unsigned code = event.keycode & 0xFF;
    bool repeat = press && keysDown[code];
    keysDown[code] = press;
    keyVk[code] = vk;
    NoteModifiers(event.state);
    if (unsigned mask = ModifierMask(vk)) {
        bool stillHeld = false;  // the other Shift (Ctrl, Alt) key may still be down
        for (unsigned other = 0; other < 256; ++other)
            if (keysDown[other] && keyVk[other] == vk) stillHeld = true;
        if (press || stillHeld) modifiers |= mask;
        else modifiers &= ~mask;
    }
    // The event's state is the one before this key: Alt itself counts as held, as on Windows.
    bool alt = (event.state & Mod1Mask) || (press && vk == VK_MENU);
    bool ctrl = (event.state & ControlMask) || (press && vk == VK_CONTROL);
    bool system = (alt && !ctrl) || (vk == VK_F10 && !ctrl);
    std::uint32_t msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Deliver(event.window, msg, vk, KeyParam(event, alt, repeat, !press));
}

void HandleButton(XButtonEvent& event, bool press) {
    static const unsigned masks[] = {0, Button1Mask, Button2Mask, Button3Mask};
    static const std::uint32_t down[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const std::uint32_t up[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    if (event.button < 1 || event.button > 3) return;  // wheel and extra buttons: nothing to say
    // The state is the one before the event; Windows reports the one after it.
    unsigned state = press ? (event.state | masks[event.button]) : (event.state & ~masks[event.button]);
    NoteModifiers(event.state);
    Deliver(event.window, press ? down[event.button] : up[event.button], MouseFlags(state),
            MakePointParam(event.x, event.y));
}

void HandleDestroy(Window window) {
    WindowInfo* info = Find(window);
    if (!info) return;
    bool tell = info->Target && !info->DestroyedByUs && !info->DestroySent;
    info->DestroySent = true;
    info->Mapped = false;
    if (focused == window) focused = 0;
    if (tell) Deliver(window, WM_DESTROY, 0, 0);
    Windows().erase(window);
}

}  // namespace

bool ModifierDown(int virtualKey, bool& known) {
    known = modifiersSeen;
    return (modifiers & ModifierMask(static_cast<std::uint16_t>(virtualKey))) != 0;
}

std::uint16_t VirtualKeyOf(XKeyEvent& event) {
    KeySym sym = XLookupKeysym(&event, 0);
    if (sym >= XK_KP_Space && sym <= XK_KP_Equal) {
        // The keypad follows Num Lock: ask for the keysym with the event's modifiers applied.
        char text[8];
        KeySym effective = NoSymbol;
        XLookupString(&event, text, sizeof text, &effective, nullptr);
        if (effective != NoSymbol) sym = effective;
        if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<std::uint16_t>(0x60 + (sym - XK_KP_0));
    }
    if (sym >= XK_a && sym <= XK_z) return static_cast<std::uint16_t>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<std::uint16_t>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<std::uint16_t>(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<std::uint16_t>(VK_F1 + (sym - XK_F1));
    for (const KeyName& key : Keys)
        if (key.sym == sym) return key.vk;
    return VkNoMapping;
}

void HandleEvent(XEvent& event) {
    RouteCoverEvent(event);  // the other monitors' input is the saver's
    Display* display = Dpy();
    Window window = event.xany.window;
    switch (event.type) {
    case MotionNotify: {
        // Windows folds a run of moves into one message; so do we, keeping the order.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type == MotionNotify && next.xmotion.window == window) return;
        }
        NoteModifiers(event.xmotion.state);
        Deliver(window, WM_MOUSEMOVE, MouseFlags(event.xmotion.state),
                MakePointParam(event.xmotion.x, event.xmotion.y));
        break;
    }
    case EnterNotify:
        // A window that appears under the pointer (or that the pointer enters) hears where
        // the pointer is, as on Windows. Crossings caused by grabs are not moves.
        if (event.xcrossing.mode == NotifyNormal)
            Deliver(window, WM_MOUSEMOVE, MouseFlags(event.xcrossing.state),
                    MakePointParam(event.xcrossing.x, event.xcrossing.y));
        break;
    case LeaveNotify:
        // The pointer left the window (not for one of its children, not by a grab).
        if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior)
            Deliver(window, WM_MOUSELEAVE, 0, 0);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(event.xbutton, event.type == ButtonPress);
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(event.xkey, event.type == KeyPress);
        break;
    case Expose:
        if (event.xexpose.count == 0)
            if (WindowInfo* info = Find(window))
                if (info->Target) info->NeedsPaint = true;
        break;
    case ClientMessage:
        if (event.xclient.message_type == AtomOf("WM_PROTOCOLS") && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == AtomOf("WM_DELETE_WINDOW"))
            Deliver(window, WM_CLOSE, 0, 0);
        break;
    case FocusIn: {
        int detail = event.xfocus.detail;
        if (detail == NotifyPointer || detail == NotifyPointerRoot || detail == NotifyDetailNone ||
            detail == NotifyInferior || focused == window)
            break;
        focused = window;
        Deliver(window, WM_SETFOCUS, 0, 0);
        break;
    }
    case FocusOut:
        if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer && focused == window)
            focused = 0;
        break;
    case ConfigureNotify:
        FollowHost(event.xconfigure);
        break;
    case DestroyNotify:
        if (event.xdestroywindow.event == event.xdestroywindow.window) HandleDestroy(event.xdestroywindow.window);
        break;
    case VisibilityNotify:
        if (event.xvisibility.state != VisibilityUnobscured)
            if (WindowInfo* info = Find(window)) KeepAbove(window, *info);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    default:
        break;
    }
}

}  // namespace X11Backend
