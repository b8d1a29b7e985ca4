// The modal message box: a small window of our own with the text, an OK button and, for
// errors, a red stop mark, centred on the screen and never larger than it (posix/BoxLayout.cpp).
// It runs its own event loop until it is dismissed; events for our other windows that arrive
// meanwhile are put back for the main loop afterwards.
#include "platform/posix/box/BoxLayout.h"
#include "platform/posix/PosixSignals.h"
#include "X11Internal.h"
#include "platform/Messages.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <vector>

namespace X11Backend {
using namespace MessageBoxLayout;
namespace {

bool boxOpen = false;

constexpr std::uint32_t FaceColour = 0xF0F0F0;
constexpr std::uint32_t TextColour = 0x000000;
constexpr std::uint32_t ShadowColour = 0xA0A0A0;
constexpr std::uint32_t TitleBarColour = 0x0A246A;

int TextWidth(XftFont* font, const std::string& text) {
    XGlyphInfo extents{};
    Xft()->TextExtentsUtf8(Dpy(), font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &extents);
    return extents.xOff;
}

bool WindowManagerRuns() {
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", ScreenNumber());
    if (XGetSelectionOwner(Dpy(), AtomOf(name)) != None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(Dpy(), Root(), AtomOf("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 count > 0;
    if (data) XFree(data);
    return found;
}

BoxLayout Arrange(XftFont* font, const std::string& text, unsigned flags) {
    return ArrangeBox(
        text, [font](const std::string& character) { return TextWidth(font, character); },
        font->ascent + font->descent + 1, (flags & 0xF0) == MB_ICONSTOP, !WindowManagerRuns(), Platform::ScreenWidth(),
        Platform::ScreenHeight());
}

bool InButton(const BoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x < layout.buttonX + BoxButtonWidth && y >= layout.buttonY &&
           y < layout.buttonY + BoxButtonHeight;
}

void DrawString(XftDraw* draw, XftFont* font, std::uint32_t rgb, int x, int baseline, const std::string& text) {
    XRenderColor color{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257),
                       static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257),
                       static_cast<unsigned short>((rgb & 0xFF) * 257), 0xFFFF};
    const XftLibrary& xft = *Xft();
    XftColor xftColor{};
    xft.ColorAllocValue(Dpy(), TheVisual(), TheColormap(), &color, &xftColor);
    xft.DrawStringUtf8(draw, &xftColor, font, x, baseline, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()));
    xft.ColorFree(Dpy(), TheVisual(), TheColormap(), &xftColor);
}

void Paint(Window box, GC gc, XftDraw* draw, XftFont* font, const BoxLayout& layout, const std::string& caption,
           bool pushed) {
    Display* display = Dpy();
    XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);
    XSetForeground(display, gc, PixelOf(FaceColour));
    XFillRectangle(display, box, gc, 0, 0, static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height));
    if (layout.ownTitle) {
        XSetForeground(display, gc, PixelOf(TitleBarColour));
        XFillRectangle(display, box, gc, 0, 0, static_cast<unsigned>(layout.width), BoxTitleHeight);
        DrawString(draw, font, 0xFFFFFF, 6, (BoxTitleHeight + font->ascent - font->descent) / 2, caption);
        XSetForeground(display, gc, PixelOf(ShadowColour));
        XDrawRectangle(display, box, gc, 0, 0, static_cast<unsigned>(layout.width - 1),
                       static_cast<unsigned>(layout.height - 1));
    }
    if (layout.icon) {
        XSetForeground(display, gc, PixelOf(0xD01818));
        XFillArc(display, box, gc, layout.iconX, layout.iconY, BoxIconSize, BoxIconSize, 0, 360 * 64);
        XSetForeground(display, gc, PixelOf(0xFFFFFF));
        XSetLineAttributes(display, gc, 4, LineSolid, CapRound, JoinRound);
        XDrawLine(display, box, gc, layout.iconX + 10, layout.iconY + 10, layout.iconX + 21, layout.iconY + 21);
        XDrawLine(display, box, gc, layout.iconX + 21, layout.iconY + 10, layout.iconX + 10, layout.iconY + 21);
        XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);
    }
    for (std::size_t i = 0; i < layout.lines.size(); ++i)
        DrawString(draw, font, TextColour, layout.textX,
                   layout.textY + static_cast<int>(i) * layout.lineHeight + font->ascent, layout.lines[i]);

    // The OK button, drawn as the default button of a classic dialog.
    const int x = layout.buttonX, y = layout.buttonY, w = BoxButtonWidth, h = BoxButtonHeight;
    XSetForeground(display, gc, PixelOf(TextColour));
    XDrawRectangle(display, box, gc, x, y, w - 1, h - 1);
    XSetForeground(display, gc, PixelOf(pushed ? ShadowColour : 0xFFFFFF));
    XDrawLine(display, box, gc, x + 1, y + 1, x + w - 3, y + 1);
    XDrawLine(display, box, gc, x + 1, y + 1, x + 1, y + h - 3);
    XSetForeground(display, gc, PixelOf(pushed ? 0xFFFFFF : ShadowColour));
    XDrawLine(display, box, gc, x + 1, y + h - 2, x + w - 2, y + h - 2);
    XDrawLine(display, box, gc, x + w - 2, y + 1, x + w - 2, y + h - 2);
    const std::string ok = "OK";
    int shift = pushed ? 1 : 0;
    DrawString(draw, font, TextColour, x + (w - TextWidth(font, ok)) / 2 + shift,
               y + (h + font->ascent - font->descent) / 2 + shift, ok);
    // The focus mark: a dotted rectangle inside the button.
    XSetForeground(display, gc, PixelOf(TextColour));
    XSetLineAttributes(display, gc, 1, LineOnOffDash, CapButt, JoinMiter);
    static const char dots[] = {1, 1};
    XSetDashes(display, gc, 0, dots, 2);
    XDrawRectangle(display, box, gc, x + 4, y + 4, w - 9, h - 9);
    XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);
    XFlush(display);
}

bool AnyTopmost() {
    for (const auto& [window, info] : Windows())
        if (info.Topmost && info.Mapped && !info.DestroyedByUs) return true;
    return false;
}

Window CreateBox(const BoxLayout& layout, const std::string& caption, Platform::Handle owner) {
    Display* display = Dpy();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = PixelOf(FaceColour);
    attributes.border_pixel = 0;
    attributes.colormap = TheColormap();
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // In the middle of the primary monitor, where the saver is.
    const int x = OriginX() + (Platform::ScreenWidth() - layout.width) / 2;
    const int y = OriginY() + (Platform::ScreenHeight() - layout.height) / 2;
    Window box = XCreateWindow(display, Root(), x, y, static_cast<unsigned>(layout.width),
                               static_cast<unsigned>(layout.height), 0, TheDepth(), InputOutput, TheVisual(),
                               CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    SetTitle(box, caption);
    XClassHint classHint{const_cast<char*>("prism-chorus"), const_cast<char*>("PrismChorus")};
    XSetClassHint(display, box, &classHint);
    Atom deleteWindow = AtomOf("WM_DELETE_WINDOW");
    XSetWMProtocols(display, box, &deleteWindow, 1);
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = layout.width;
        hints->min_height = hints->max_height = layout.height;
        XSetWMNormalHints(display, box, hints);
        XFree(hints);
    }
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(display, box, hints);
        XFree(hints);
    }
    Atom dialog = AtomOf("_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, box, AtomOf("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    std::vector<Atom> states{AtomOf("_NET_WM_STATE_MODAL")};
    // Over a topmost saver the box must stay visible.
    if (AnyTopmost()) states.push_back(AtomOf("_NET_WM_STATE_ABOVE"));
    XChangeProperty(display, box, AtomOf("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    if (owner > 0 && owner <= 0x1FFFFFFF) {
        const WindowInfo* info = Find(static_cast<Window>(owner));
        if (info && info->Type == Kind::Managed && info->Mapped)
            XSetTransientForHint(display, box, static_cast<Window>(owner));
    }
    WindowInfo info;
    info.Type = Kind::MessageBox;
    info.Parent = Root();
    info.Width = layout.width;
    info.Height = layout.height;
    info.Shown = info.Mapped = true;
    Windows()[box] = info;
    ApplyPointer(box);
    return box;
}

}  // namespace

bool ModalBoxOpen() { return boxOpen; }

}  // namespace X11Backend

namespace X11Platform {
using namespace X11Backend;

int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned flags) {
    // A host holds the input on the screen it blanked: nobody could answer a box there.
    if (HostWindow() != 0) {
        std::fprintf(stderr, "prism-chorus: %s\n", text.c_str());
        return IDOK;
    }
    Display* display = Dpy();
    XftFont* font = FontFor(Platform::Font{"ＭＳ Ｐゴシック", -12, 128});
    if (!font) {
        // Without Xft a box could show no words: its text goes to stderr, and it counts as
        // answered, as above.
        std::fprintf(stderr, "prism-chorus: %s\n", text.c_str());
        return IDOK;
    }
    const BoxLayout layout = Arrange(font, text, flags);
    Window previousFocus = 0;
    int revert = 0;
    XGetInputFocus(display, &previousFocus, &revert);

    Window box = CreateBox(layout, caption, owner);
    GC gc = XCreateGC(display, box, 0, nullptr);
    XftDraw* draw = Xft()->DrawCreate(display, box, TheVisual(), TheColormap());
    XMapRaised(display, box);
    XFlush(display);

    bool wasOpen = boxOpen;
    boxOpen = true;
    std::vector<XEvent> later;
    bool done = false;
    bool pressing = false;  // the left button went down on OK and is still down
    bool pushed = false;    // ... and the pointer is over OK
    while (!done) {
        // A termination request dismisses the box; the main loop then closes our windows.
        if (Posix::DrainWakeups()) break;
        if (XPending(display) == 0) {
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {Posix::WakeFd(), POLLIN, 0}};
            poll(fds, Posix::WakeFd() >= 0 ? 2 : 1, -1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.xany.window != box) {
            // The box is modal for all our windows: what was aimed at them meanwhile is
            // dropped, never replayed after OK; the rest (painting, closing) waits its turn.
            const bool input = event.type == KeyPress || event.type == KeyRelease || event.type == ButtonPress ||
                               event.type == ButtonRelease || event.type == MotionNotify;
            if (!input) later.push_back(event);
            continue;
        }
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) Paint(box, gc, draw, font, layout, caption, pushed);
            break;
        case MapNotify: {
            ErrorTrap trap;  // a window manager may have moved the focus already
            XSetInputFocus(display, box, RevertToParent, CurrentTime);
            trap.Failed();
            break;
        }
        case KeyPress: {
            KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space) done = true;
            break;
        }
        case ButtonPress:
            if (event.xbutton.button == Button1 && InButton(layout, event.xbutton.x, event.xbutton.y)) {
                pressing = pushed = true;
                Paint(box, gc, draw, font, layout, caption, pushed);
            }
            break;
        case MotionNotify:
            if (pressing && pushed != InButton(layout, event.xmotion.x, event.xmotion.y)) {
                pushed = !pushed;
                Paint(box, gc, draw, font, layout, caption, pushed);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && pressing) {
                done = InButton(layout, event.xbutton.x, event.xbutton.y);
                pressing = pushed = false;
                if (!done) Paint(box, gc, draw, font, layout, caption, pushed);
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type == AtomOf("WM_PROTOCOLS") &&
                static_cast<Atom>(event.xclient.data.l[0]) == AtomOf("WM_DELETE_WINDOW"))
                done = true;
            break;
        case DestroyNotify:
            done = true;
            break;
        default:
            break;
        }
    }
    boxOpen = wasOpen;

    Xft()->DrawDestroy(draw);
    XFreeGC(display, gc);
    if (WindowInfo* info = Find(box)) {
        info->DestroyedByUs = true;
        info->Mapped = false;
    }
    XDestroyWindow(display, box);
    if (const WindowInfo* info = Find(previousFocus)) {
        if (info->Mapped && !info->DestroyedByUs) {
            ErrorTrap trap;
            XSetInputFocus(display, previousFocus, RevertToParent, CurrentTime);
            trap.Failed();
        }
    }
    // The other events of our other windows go back in front of the queue, in their order.
    for (auto event = later.rbegin(); event != later.rend(); ++event) XPutBackEvent(display, &*event);
    XFlush(display);
    return IDOK;
}

}  // namespace X11Platform
