// The functions of libX11 and libXext (MIT-SHM) the X11 backend calls, as a table filled by
// dlopen, so that the program maps X's libraries only when it runs on X. The loader and the
// tests include this; the backend's files include X11LibraryCalls.h after their X headers.
#pragma once

#include "platform/posix/LoadedLibrary.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <string>

// A call to a function missing from these lists fails to link: neither library is linked.
// Xlib's macros (XAllocID, XDestroyImage, XPutPixel...) reach the display's or the image's own
// function pointers and need no entry.
#define PRISM_XLIB_FUNCTIONS(F)    \
    F(XAllocSizeHints)             \
    F(XAllocWMHints)               \
    F(XChangeProperty)             \
    F(XClearWindow)                \
    F(XCreateFontCursor)           \
    F(XCreateGC)                   \
    F(XCreateImage)                \
    F(XCreatePixmap)               \
    F(XCreateWindow)               \
    F(XDefineCursor)               \
    F(XDeleteProperty)             \
    F(XDestroyWindow)              \
    F(XDrawLine)                   \
    F(XDrawRectangle)              \
    F(XEventsQueued)               \
    F(XExtendedMaxRequestSize)     \
    F(XFillArc)                    \
    F(XFillRectangle)              \
    F(XFlush)                      \
    F(XFree)                       \
    F(XFreeGC)                     \
    F(XFreePixmap)                 \
    F(XGetDefault)                 \
    F(XGetGeometry)                \
    F(XGetImage)                   \
    F(XGetInputFocus)              \
    F(XGetSelectionOwner)          \
    F(XGetWindowAttributes)        \
    F(XGetWindowProperty)          \
    F(XGrabKeyboard)               \
    F(XGrabPointer)                \
    F(XInternAtom)                 \
    F(XKeysymToKeycode)            \
    F(XListPixmapFormats)          \
    F(XLookupKeysym)               \
    F(XLookupString)               \
    F(XLowerWindow)                \
    F(XMapRaised)                  \
    F(XMapWindow)                  \
    F(XMaxRequestSize)             \
    F(XMoveResizeWindow)           \
    F(XMoveWindow)                 \
    F(XNextEvent)                  \
    F(XOpenDisplay)                \
    F(XPeekEvent)                  \
    F(XPending)                    \
    F(XPutBackEvent)               \
    F(XPutImage)                   \
    F(XQueryExtension)             \
    F(XQueryKeymap)                \
    F(XQueryPointer)               \
    F(XQueryTree)                  \
    F(XRaiseWindow)                \
    F(XRefreshKeyboardMapping)     \
    F(XResizeWindow)               \
    F(XRestackWindows)             \
    F(XSelectInput)                \
    F(XSendEvent)                  \
    F(XSetClassHint)               \
    F(XSetDashes)                  \
    F(XSetErrorHandler)            \
    F(XSetForeground)              \
    F(XSetIOErrorHandler)          \
    F(XSetInputFocus)              \
    F(XSetLineAttributes)          \
    F(XSetTransientForHint)        \
    F(XSetWMHints)                 \
    F(XSetWMIconName)              \
    F(XSetWMName)                  \
    F(XSetWMNormalHints)           \
    F(XSetWMProtocols)             \
    F(XSync)                       \
    F(XTranslateCoordinates)       \
    F(XUndefineCursor)             \
    F(XUnmapWindow)                \
    F(XWithdrawWindow)             \
    F(XkbSetDetectableAutoRepeat)  \
    F(Xutf8TextListToTextProperty)

#define PRISM_XEXT_FUNCTIONS(F)\
    F(XShmAttach)         \
    F(XShmCreateImage)    \
    F(XShmDetach)         \
    F(XShmPutImage)       \
    F(XShmQueryExtension)

namespace X11Backend {

struct XlibFunctions {
    PRISM_XLIB_FUNCTIONS(PRISM_LIBRARY_SLOT)
    // Xlib's request plumbing, which the request macros of Xlibint.h call (the blank cursor and
    // the monitors' question). Typed by hand: Xlibint.h cannot be included everywhere (it
    // defines min and max); X11RequestCalls.h checks the types against it.
    void* (*_XGetRequest)(Display*, CARD8, size_t) = nullptr;
    Status (*_XReply)(Display*, xReply*, int, Bool) = nullptr;
    int (*_XRead)(Display*, char*, long) = nullptr;
    PRISM_XEXT_FUNCTIONS(PRISM_LIBRARY_SLOT)
};

// The table every call goes through; empty until LoadXlib succeeds.
extern XlibFunctions Xlib;

// Loads the two libraries of these sonames and finds every function: all or nothing. False,
// with one line in `error` naming what is missing, and `table` untouched, when it fails.
bool LoadXlibFrom(const char* x11Name, const char* xextName, XlibFunctions& table, std::string& error);

// The system's libX11.so.6 and libXext.so.6 into Xlib, once; later calls answer as the first.
bool LoadXlib(std::string& error);

}  // namespace X11Backend
