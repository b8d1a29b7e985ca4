// Native windows with Windows' creation semantics on X: a WS_CHILD window is a child of its
// parent (also of another client's window, as in the preview), a borderless pop-up is an
// override-redirect window that takes the keyboard and the pointer (a no-activate one, the
// hint pop-up, takes nothing; in a hosted run it is a plain child of the host's window), and
// a captioned window is an ordinary managed window of fixed size. The X window is the client
// area: no frame. The default handling of a message is Windows' where the program relies on
// it: SC_CLOSE closes the window.
#include "X11Internal.h"
#include "platform/Messages.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace X11Backend {
namespace {

Window appWindow = 0;

constexpr long EventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
// Inside a host's window the input is the host's: it reaches the host as if we were not there.
constexpr long HostedEventMask = ExposureMask | StructureNotifyMask;

Kind KindOf(std::uint32_t style) {
    if (style & WS_CHILD) return Kind::Child;
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) return Kind::Popup;
    return Kind::Managed;  // an overlapped window always has a caption on Windows
}

// X window ids are 29 bits; anything else (a negative handle, HWND_TOPMOST) names nothing.
bool Plausible(Platform::Handle handle) { return handle > 0 && handle <= 0x1FFFFFFF; }

void SetFixedSize(Window window, int x, int y, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | USPosition | PSize | PMinSize | PMaxSize | PWinGravity;
    hints->x = x;
    hints->y = y;
    hints->width = hints->min_width = hints->max_width = std::max(1, width);
    hints->height = hints->min_height = hints->max_height = std::max(1, height);
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(Dpy(), window, hints);
    XFree(hints);
}

void SetAboveState(Window window, const WindowInfo& info, bool above) {
    Atom state = AtomOf("_NET_WM_STATE");
    Atom value = AtomOf("_NET_WM_STATE_ABOVE");
    if (!info.Mapped) {
        if (above) XChangeProperty(Dpy(), window, state, XA_ATOM, 32, PropModeReplace,
                                   reinterpret_cast<unsigned char*>(&value), 1);
        else XDeleteProperty(Dpy(), window, state);
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    event.xclient.data.l[1] = static_cast<long>(value);
    event.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The saver must get every key: grab the keyboard (and the pointer) once the window can be
// grabbed. Another client's grab (a menu, a locker) may still be ending, so retry briefly.
// Events for our other windows (an error box) still reach them: owner_events is set.
void TakeInput(Window window) {
    Display* display = Dpy();
    XSync(display, False);
    bool keyboard = false;
    bool pointer = false;
    for (int attempt = 0; attempt < 100 && !(keyboard && pointer); ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!keyboard)
            keyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!pointer)
            pointer = XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    ErrorTrap trap;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    trap.Failed();
}

// Windows lets a window be 0 pixels wide; X does not, so such a window is unmapped instead.
void UpdateMapping(Window window, WindowInfo& info) {
    bool wanted = info.Shown && info.Width > 0 && info.Height > 0;
    if (wanted == info.Mapped) return;
    info.Mapped = wanted;
    Display* display = Dpy();
    if (wanted) {
        if (info.Hosted) {
            XMapWindow(display, window);
            // On the bare root window it is the desktop's background, below every window.
            if (info.Parent == Root()) XLowerWindow(display, window);
        } else if (info.Type == Kind::Popup || info.Topmost) {
            // The other monitors go black with the saver, beneath it.
            if (IsSaverScreen(info)) ShowCovers(window);
            XMapRaised(display, window);
            StackCoversUnder(window);
        } else {
            XMapWindow(display, window);
        }
        if (info.Type == Kind::Popup && !info.NoActivate && info.Activate) TakeInput(window);
    } else if (info.Type == Kind::Managed) {
        XWithdrawWindow(display, window, ScreenNumber());
    } else {
        RemoveCoversOf(window);
        XUnmapWindow(display, window);
    }
}

void Resize(Window window, WindowInfo& info, int width, int height) {
    info.Width = std::max(0, width);
    info.Height = std::max(0, height);
    XResizeWindow(Dpy(), window, std::max(1, info.Width), std::max(1, info.Height));
}

// Screen coordinates start at the primary monitor's corner (X11Monitors.cpp): a top-level
// window of ours lies that far off on the root window. Inside another window nothing moves.
bool OnScreen(Window parent, bool hosted) { return parent == Root() && !hosted; }
int RootX(Window parent, bool hosted, int x) { return OnScreen(parent, hosted) ? x + OriginX() : x; }
int RootY(Window parent, bool hosted, int y) { return OnScreen(parent, hosted) ? y + OriginY() : y; }

bool ContainedIn(const WindowInfo& info, Window ancestor) {
    for (Window parent = info.Parent; parent;) {
        if (parent == ancestor) return true;
        const WindowInfo* next = Find(parent);
        parent = next ? next->Parent : 0;
    }
    return false;
}

void SetCommonProperties(Window window, const std::string& title) {
    Display* display = Dpy();
    XClassHint classHint{const_cast<char*>("prism-chorus"), const_cast<char*>("PrismChorus")};
    XSetClassHint(display, window, &classHint);
    long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, AtomOf("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    SetTitle(window, title);
}

}  // namespace

std::unordered_map<Window, WindowInfo>& Windows() {
    static auto* windows = new std::unordered_map<Window, WindowInfo>;
    return *windows;
}

WindowInfo* Find(Window window) {
    auto found = Windows().find(window);
    return found == Windows().end() ? nullptr : &found->second;
}

std::intptr_t Deliver(Window window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    WindowInfo* info = Find(window);
    if (!info || !info->Target) return 0;
    Platform::Message message = Platform::MakeMessage(msg, wParam, lParam);
    info->Target->ReceiveMessage(message);  // may destroy the window: do not touch info after it
    return message.Result;
}

bool IsOutermost(Window, const WindowInfo& info) {
    if (info.Type == Kind::App || info.Type == Kind::MessageBox) return false;
    return info.Parent == Root() || !Find(info.Parent);
}

void KeepAbove(Window window, WindowInfo& info) {
    if (!info.Topmost || !info.Mapped || ModalBoxOpen()) return;
    // Re-raise at most a few times a second: two topmost windows must not fight for ever.
    std::uint32_t now = Platform::TickCount();
    if (info.LastRaise && now - info.LastRaise < 250) return;
    Display* display = Dpy();
    ErrorTrap trap;
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, Root(), &rootReturn, &parentReturn, &children, &count)) return;
    bool above = false;
    bool raise = false;
    for (unsigned i = 0; i < count && !raise; ++i) {
        if (children[i] == window) { above = true; continue; }
        if (!above) continue;
        XWindowAttributes attributes{};
        // An override-redirect window above ours is another topmost one; a managed one is not.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            !attributes.override_redirect)
            raise = true;
    }
    if (children) XFree(children);
    if (raise) {
        info.LastRaise = now ? now : 1;
        XRaiseWindow(display, window);
        StackCoversUnder(window);
    }
}

bool ClientSize(Window window, int& width, int& height) {
    if (!Plausible(static_cast<Platform::Handle>(window))) return false;
    if (const WindowInfo* info = Find(window)) {
        width = info->Width;
        height = info->Height;
        return true;
    }
    ErrorTrap trap;
    Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(Dpy(), window, &rootReturn, &x, &y, &w, &h, &border, &depth) || trap.Failed()) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

Handle CreateAppWindow(const std::string& title) {
    // The group leader of our top-level windows; never mapped (Windows shows it only as a
    // taskbar button, which X has no use for). A restarted hosted run keeps the one it has.
    if (appWindow) return static_cast<Handle>(appWindow);
    Display* display = Dpy();
    XSetWindowAttributes attributes{};
    attributes.event_mask = StructureNotifyMask;
    Window window = XCreateWindow(display, Root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                  CWEventMask, &attributes);
    SetCommonProperties(window, title);
    WindowInfo info;
    info.Type = Kind::App;
    info.Parent = Root();
    Windows()[window] = info;
    if (!appWindow) appWindow = window;
    return static_cast<Handle>(window);
}

Handle CreateNativeWindow(const WindowSpec& params, MessageTarget* target) {
    Display* display = Dpy();
    Kind kind = KindOf(params.Style);
    Window parent = Root();
    // A host that names a window owns the screen and the input: the saver's borderless pop-up
    // becomes a plain child of that window.
    const bool hosted = kind == Kind::Popup && HostWindow() != 0;
    if (hosted) {
        kind = Kind::Child;
        parent = HostWindow();
    } else if (kind == Kind::Child) {
        if (!Plausible(params.Parent)) return 0;
        parent = static_cast<Window>(params.Parent);
    }
    // The preview (/p) in another client's window leaves the input to that client as well:
    // it takes no keys, which X would hand it first while the pointer is over it, and never
    // the focus, which would leave the host's own dialog deaf to its keys.
    const bool inForeignWindow = hosted || (kind == Kind::Child && !Find(parent));
    XSetWindowAttributes attributes{};
    unsigned long mask = CWBackPixel | CWBorderPixel | CWColormap | CWEventMask;
    attributes.background_pixel = PixelOf(params.Background);
    attributes.border_pixel = 0;
    attributes.colormap = TheColormap();
    attributes.event_mask = inForeignWindow ? HostedEventMask : EventMask | (kind == Kind::Popup ? VisibilityChangeMask : 0);
    // A child of the bare root window is a top-level one: no window manager may frame it.
    if (kind == Kind::Popup || (hosted && parent == Root())) {
        attributes.override_redirect = True;
        mask |= CWOverrideRedirect;
    }
    Window window = 0;
    {
        // The parent of a child may be another client's window that is already gone.
        ErrorTrap trap;
        window = XCreateWindow(display, parent, RootX(parent, hosted, params.X), RootY(parent, hosted, params.Y),
                               static_cast<unsigned>(std::max(1, params.Width)),
                               static_cast<unsigned>(std::max(1, params.Height)), 0, TheDepth(), InputOutput,
                               TheVisual(), mask, &attributes);
        if (trap.Failed()) return 0;
    }
    WindowInfo info;
    info.Target = target;
    info.Type = kind;
    info.Parent = parent;
    info.Width = std::max(0, params.Width);
    info.Height = std::max(0, params.Height);
    info.Topmost = (params.ExStyle & WS_EX_TOPMOST) != 0;
    info.NoActivate = (params.ExStyle & WS_EX_NOACTIVATE) != 0;
    info.Hosted = inForeignWindow;
    if (kind != Kind::Child) SetCommonProperties(window, params.Caption);
    if (kind == Kind::Managed) {
        Atom deleteWindow = AtomOf("WM_DELETE_WINDOW");
        XSetWMProtocols(display, window, &deleteWindow, 1);
        SetFixedSize(window, RootX(parent, hosted, params.X), RootY(parent, hosted, params.Y), params.Width,
                     params.Height);
        if (XWMHints* hints = XAllocWMHints()) {
            hints->flags = InputHint | StateHint | (appWindow ? WindowGroupHint : 0);
            hints->input = True;
            hints->initial_state = NormalState;
            hints->window_group = appWindow;
            XSetWMHints(display, window, hints);
            XFree(hints);
        }
        const WindowInfo* owner = Plausible(params.Parent) ? Find(static_cast<Window>(params.Parent)) : nullptr;
        if (owner && owner->Type == Kind::Managed) XSetTransientForHint(display, window, static_cast<Window>(params.Parent));
        if (info.Topmost) SetAboveState(window, info, true);
    }
    WindowInfo& stored = Windows()[window] = info;
    ApplyPointer(window);
    if (params.Style & WS_VISIBLE) {
        stored.Shown = true;
        UpdateMapping(window, stored);
    }
    return static_cast<Handle>(window);
}

void DestroyNativeWindow(Handle handle) {
    if (!Plausible(handle)) return;
    Window window = static_cast<Window>(handle);
    WindowInfo* info = Find(window);
    if (!info || info->DestroyedByUs) return;
    // X destroys the children with the window; none of them may call back into objects that
    // the framework is tearing down.
    for (auto& [other, otherInfo] : Windows()) {
        if (other == window || ContainedIn(otherInfo, window)) {
            otherInfo.Target = nullptr;
            otherInfo.DestroyedByUs = true;
            otherInfo.NeedsPaint = false;
        }
    }
    if (window == appWindow) appWindow = 0;
    RemoveCoversOf(window);
    XDestroyWindow(Dpy(), window);  // the entry goes when the server confirms (DestroyNotify)
    XFlush(Dpy());
}

bool WindowExists(Handle handle) {
    if (!Plausible(handle)) return false;
    if (const WindowInfo* info = Find(static_cast<Window>(handle))) return !info->DestroyedByUs && !info->DestroySent;
    ErrorTrap trap;
    XWindowAttributes attributes{};
    Status status = XGetWindowAttributes(Dpy(), static_cast<Window>(handle), &attributes);
    return !trap.Failed() && status != 0;
}

// An X screen has no scale of its own: a window's pixels are the display's.
int WindowScale(Handle) { return 1; }

void ShowNativeWindow(Handle handle, int command) {
    if (!Plausible(handle)) return;
    Window window = static_cast<Window>(handle);
    if (WindowInfo* info = Find(window)) {
        if (info->Type == Kind::App || info->DestroyedByUs) return;
        info->Shown = command != SW_HIDE;
        info->Activate = command != SW_SHOWNOACTIVATE;
        UpdateMapping(window, *info);
        return;
    }
    // Another client's window (the preview host): Windows lets us show or hide it too.
    ErrorTrap trap;
    if (command == SW_HIDE) XUnmapWindow(Dpy(), window);
    else XMapWindow(Dpy(), window);
    trap.Failed();
}

bool OuterRect(Handle handle, Rect& rect) {
    if (!Plausible(handle)) return false;
    Window window = static_cast<Window>(handle);
    Display* display = Dpy();
    ErrorTrap trap;
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &rootReturn, &x, &y, &width, &height, &border, &depth)) return false;
    if (!XTranslateCoordinates(display, window, Root(), 0, 0, &rootX, &rootY, &child)) return false;
    if (trap.Failed()) return false;
    int outerWidth = static_cast<int>(width + 2 * border);
    int outerHeight = static_cast<int>(height + 2 * border);
    if (const WindowInfo* info = Find(window)) {
        // Our own size as last set, also while the server still has the old one (or 1 for 0).
        outerWidth = info->Width;
        outerHeight = info->Height;
    }
    rect.Left = rootX - static_cast<int>(border) - OriginX();
    rect.Top = rootY - static_cast<int>(border) - OriginY();
    rect.Right = rect.Left + outerWidth;
    rect.Bottom = rect.Top + outerHeight;
    return true;
}

void MoveNativeWindow(Handle handle, int x, int y, int width, int height) {
    if (!Plausible(handle)) return;
    Window window = static_cast<Window>(handle);
    WindowInfo* info = Find(window);
    if (!info) {
        ErrorTrap trap;
        XMoveResizeWindow(Dpy(), window, x, y, static_cast<unsigned>(std::max(1, width)),
                          static_cast<unsigned>(std::max(1, height)));
        trap.Failed();
        return;
    }
    if (info->DestroyedByUs) return;
    x = RootX(info->Parent, info->Hosted, x);
    y = RootY(info->Parent, info->Hosted, y);
    if (info->Type == Kind::Managed) SetFixedSize(window, x, y, width, height);
    XMoveWindow(Dpy(), window, x, y);
    Resize(window, *info, width, height);
    UpdateMapping(window, *info);
}

bool PlaceWindow(Handle handle, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!WindowExists(handle)) return false;
    Window window = static_cast<Window>(handle);
    Display* display = Dpy();
    WindowInfo* info = Find(window);
    ErrorTrap trap;
    if (info) {
        x = RootX(info->Parent, info->Hosted, x);
        y = RootY(info->Parent, info->Hosted, y);
    }
    if (!(flags & SWP_NOMOVE)) XMoveWindow(display, window, x, y);
    if (!(flags & SWP_NOSIZE)) {
        if (info) Resize(window, *info, cx, cy);
        else XResizeWindow(display, window, static_cast<unsigned>(std::max(1, cx)), static_cast<unsigned>(std::max(1, cy)));
    }
    if (info && info->Type == Kind::Managed && !((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE))) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes))
            SetFixedSize(window, (flags & SWP_NOMOVE) ? attributes.x : x, (flags & SWP_NOMOVE) ? attributes.y : y,
                         info->Width, info->Height);
    }
    // A host's window stacks its own children; a saver inside it is never raised above others.
    if (!(flags & SWP_NOZORDER) && !(info && info->Hosted)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_TOP) {
            if (insertAfter == HWND_TOPMOST && info && !info->Topmost) {
                info->Topmost = true;
                if (info->Type == Kind::Managed) SetAboveState(window, *info, true);
            }
            XRaiseWindow(display, window);
        } else if (insertAfter == HWND_BOTTOM) {
            XLowerWindow(display, window);
        } else if (insertAfter == HWND_NOTOPMOST && info && info->Topmost) {
            info->Topmost = false;
            if (info->Type == Kind::Managed) SetAboveState(window, *info, false);
        }
    }
    if (info) UpdateMapping(window, *info);
    return !trap.Failed();
}

Rect FrameInsets(std::uint32_t, std::uint32_t) {
    // The window manager draws any frame outside our X window, which is all client area.
    return Rect{};
}

void SetCaption(Handle handle, const std::string& caption) {
    if (!Plausible(handle)) return;
    WindowInfo* info = Find(static_cast<Window>(handle));
    if (!info || info->DestroyedByUs) return;
    SetTitle(static_cast<Window>(handle), caption);
}

void InvalidateWindow(Handle handle) {
    if (!Plausible(handle)) return;
    if (WindowInfo* info = Find(static_cast<Window>(handle))) {
        if (info->Target) info->NeedsPaint = true;
    }
}

void SetImeMode(Handle, int) {
    // No input method is opened for our windows on X, so there is nothing to switch off.
}

void FocusWindow(Handle handle) {
    if (!Plausible(handle)) return;
    const WindowInfo* info = Find(static_cast<Window>(handle));
    if (!info || !info->Mapped || info->NoActivate || info->Hosted) return;
    ErrorTrap trap;  // BadMatch while the window is not viewable yet
    XSetInputFocus(Dpy(), static_cast<Window>(handle), RevertToParent, CurrentTime);
    trap.Failed();
}

std::intptr_t DefaultWindowProc(Handle window, Message& message) {
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_CLOSE)
        Post(static_cast<Window>(window), WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace X11Platform
