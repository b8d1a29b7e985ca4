// The calls of the contract that a display system answers: on Linux the X11 and the Wayland
// backends each define all of them in a namespace of their own (X11Platform,
// WaylandPlatform), and LinuxDispatch.cpp hands every Platform:: call to the backend that main
// chose. One list, so the three can never disagree on a signature. The rest of the contract
// (clock, lock, settings, shell, resources, controls) is the same code under both.
#pragma once

#include "platform/Platform.h"

// CALL(result, name, (parameters), (arguments))
#define PRISM_DISPLAY_CALLS(CALL)                                                                        \
    CALL(Platform::Handle, CreateAppWindow, (const std::string& title), (title))                                 \
    CALL(Platform::Handle, CreateNativeWindow, (const Platform::WindowSpec& request, Platform::MessageTarget* target), (request, target)) \
    CALL(void, DestroyNativeWindow, (Platform::Handle window), (window))                                          \
    CALL(bool, WindowExists, (Platform::Handle window), (window))                                                 \
    CALL(void, ShowNativeWindow, (Platform::Handle window, int command), (window, command))                       \
    CALL(bool, OuterRect, (Platform::Handle window, Platform::Rect& rect), (window, rect))                                  \
    CALL(void, MoveNativeWindow, (Platform::Handle window, int x, int y, int width, int height),                  \
         (window, x, y, width, height))                                                                 \
    CALL(bool, PlaceWindow, (Platform::Handle window, Platform::Handle insertAfter, int x, int y, int cx, int cy, unsigned flags), \
         (window, insertAfter, x, y, cx, cy, flags))                                                    \
    CALL(Platform::Rect, FrameInsets, (std::uint32_t style, std::uint32_t exStyle), (style, exStyle))             \
    CALL(void, SetCaption, (Platform::Handle window, const std::string& caption), (window, caption))              \
    CALL(void, InvalidateWindow, (Platform::Handle window), (window))                                             \
    CALL(void, SetImeMode, (Platform::Handle window, int mode), (window, mode))                                   \
    CALL(void, FocusWindow, (Platform::Handle window), (window))                                                  \
    CALL(bool, OnCovers, (Platform::Handle window, int x, int y), (window, x, y))                                 \
    CALL(int, WindowScale, (Platform::Handle window), (window))                                                   \
    CALL(std::intptr_t, DefaultWindowProc, (Platform::Handle window, Platform::Message& message), (window, message))        \
    CALL(std::uint32_t*, AllocatePixels, (std::size_t count), (count))                                  \
    CALL(void, FreePixels, (std::uint32_t* pixels, std::size_t count), (pixels, count))                 \
    CALL(void, PresentPixels, (Platform::Handle window, const std::uint32_t* pixels, int stride, const Platform::Rect& source, int x, int y), \
         (window, pixels, stride, source, x, y))                                                        \
    CALL(void, PresentPixelRects, (Platform::Handle window, const std::uint32_t* pixels, int stride,              \
                                   const std::vector<Platform::Rect>& sources, int x, int y),                     \
         (window, pixels, stride, sources, x, y))                                                       \
    CALL(int, RenderText, (std::uint32_t* pixels, int width, int height, const Platform::Font& font,              \
                           std::uint32_t color, int x, int y, const std::string& text),                 \
         (pixels, width, height, font, color, x, y, text))                                              \
    CALL(bool, ProcessOneMessage, (bool& quit), (quit))                                                 \
    CALL(void, WaitForMessage, (int timeoutMs), (timeoutMs))                                            \
    CALL(void, WaitForMessageUntil, (std::uint64_t deadlineMicroseconds), (deadlineMicroseconds))       \
    CALL(void, PostQuit, (int exitCode), (exitCode))                                                    \
    CALL(bool, CursorPos, (Platform::Point& point), (point))                                                      \
    CALL(bool, IsKeyDown, (int virtualKey), (virtualKey))                                               \
    CALL(int, ShowPointer, (bool show), (show))                                                         \
    CALL(void, SetPointerShape, (Platform::Handle window, int shape), (window, shape))                            \
    CALL(void, CaptureMouse, (Platform::Handle window, bool capture), (window, capture))                          \
    CALL(int, ScreenWidth, (), ())                                                                      \
    CALL(int, ScreenHeight, (), ())                                                                     \
    CALL(int, ScreenDpi, (), ())                                                                        \
    CALL(int, ShowMessageBox, (Platform::Handle owner, const std::string& text, const std::string& caption, unsigned flags), \
         (owner, text, caption, flags))

// Turns one entry of the list into a prototype and drops the arguments: the entry for WindowExists
// becomes bool WindowExists(Platform::Handle window); with nothing else left of it. The parameters
// carry their own parentheses, so the preprocessor takes them as one macro argument despite the
// commas inside. A result type has no such cover, so one with a bare comma, such as a map's, would
// split the entry. The arguments still have to match the parameters in order, because the
// forwarder in LinuxDispatch.cpp pastes them straight after the backend's function name.
#define PRISM_DECLARE_DISPLAY_CALL(result, name, parameters, arguments) result name parameters;

namespace X11Platform {
using namespace Platform;
// Declared in every build, since the forwarder needs this backend with or without Wayland. These
// declarations also keep the dispatch from looping. A qualified name such as
// X11Platform::WindowExists is looked up in the namespace itself first, and through its using
// directive only when nothing is found there. Without a declaration here the name could resolve to
// Platform::WindowExists, the forwarder, which would then call itself.
PRISM_DISPLAY_CALLS(PRISM_DECLARE_DISPLAY_CALL)
}  // namespace X11Platform

#if PRISM_WAYLAND
namespace WaylandPlatform {
using namespace Platform;
// The forwarder chooses between the two backends in one conditional expression, which needs
// matching result types on both sides; expanding the same list here gives that, void calls
// included. A new entry in the list therefore needs a definition in both backends when
// PRISM_WAYLAND is on, or the forwarder's call to it fails to link.
PRISM_DISPLAY_CALLS(PRISM_DECLARE_DISPLAY_CALL)
}  // namespace WaylandPlatform
#endif

namespace Linux {

// Kept apart from DisplayChoice::System, which names the systems still to be tried; this one
// records the system that did start. Both values exist in every build, but without PRISM_WAYLAND
// the forwarder never looks at them.
enum class DisplaySystem { X11, Wayland };
// The backend main chose; set once, before the program runs.
void UseDisplay(DisplaySystem display);
// Gives X11 until UseDisplay is called, and main calls that only after a backend's Start has
// succeeded. A Platform:: call made while Wayland is still starting would therefore go to X11. In
// a Wayland build each forwarded call reads this afresh, so changing it during a run would hand
// one backend's window handles to the other.
DisplaySystem ActiveDisplay();

}  // namespace Linux
