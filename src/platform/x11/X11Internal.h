// What the files of the X11 backend share: the one connection, the table of our own windows
// and the few hooks between the concerns. Only files of this folder include it; the framework
// sees nothing of X.
#pragma once

#include "X11XftLibrary.h"
#include "platform/Platform.h"
#include "platform/linux/DisplayCalls.h"

#include <X11/Xlib.h>
// Last of the X headers: every Xlib call below and in the files that include this goes through
// the table of functions loaded at the start (X11Libraries.h includes the headers it needs).
#include "X11LibraryCalls.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace X11Backend {

// ---- the connection (X11Display.cpp) ---------------------------------------------------
bool OpenConnection();  // false when no display can be opened
Display* Dpy();
int ScreenNumber();
Window Root();
Visual* TheVisual();
int TheDepth();
Colormap TheColormap();
Atom AtomOf(const char* name);  // interned once, then cached

// Catches the X errors of the requests made while it lives instead of letting Xlib abort;
// Failed() waits for the server's answer to them. Errors outside any trap are ignored: a
// window of another client may vanish at any moment, and that is no reason to stop.
class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool Failed();
    bool Record(unsigned long serial, unsigned char code);  // false: an older request's error
    ErrorTrap* Outer() const { return outer_; }
private:
    unsigned long first_;
    unsigned char error_ = 0;
    ErrorTrap* outer_;
};

// 0x00RRGGBB <-> a pixel value of the visual.
unsigned long PixelOf(std::uint32_t rgb);
std::uint32_t RgbOf(unsigned long pixel);
// The visual is 24-bit true colour in 32-bit pixels with red, green, blue masks 0xFF0000,
// 0xFF00, 0xFF: our pixel buffers can then go to the server as they are.
bool DirectPixels();

// UTF-8 title in WM_NAME and _NET_WM_NAME.
void SetTitle(Window window, const std::string& title);

// ---- our windows (X11Window.cpp) -------------------------------------------------------
enum class Kind { App, Child, Popup, Managed, MessageBox, Cover };

struct WindowInfo {
    Platform::MessageTarget* Target = nullptr;  // nullptr once detached
    Kind Type = Kind::Child;
    Window Parent = 0;          // the X parent (the root window for top-level windows)
    int Width = 0, Height = 0;  // client size as last asked for (0 allowed, as on Windows)
    bool Shown = false;         // asked to be visible
    bool Mapped = false;        // mapped by us (not while a side is 0)
    bool Topmost = false;
    bool NoActivate = false;    // a pop-up that never takes the keyboard (a hint window)
    bool Activate = true;       // the last show asked for activation
    bool NeedsPaint = false;
    bool DestroyedByUs = false;
    bool DestroySent = false;
    bool Hosted = false;        // inside another client's window: a host's (X11Hosted.cpp), the preview's
    std::uint32_t LastRaise = 0;
};

std::unordered_map<Window, WindowInfo>& Windows();
WindowInfo* Find(Window window);  // nullptr for a window that is not ours
// Hands one message to the window's target at once; does nothing for a detached window.
std::intptr_t Deliver(Window window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
// Windows of ours that no other window of ours contains: what a termination request closes.
bool IsOutermost(Window window, const WindowInfo& info);
// Keeps a topmost pop-up above windows that are not override-redirect ones.
void KeepAbove(Window window, WindowInfo& info);
// The client area's size: ours as last asked for, another client's from the server.
bool ClientSize(Window window, int& width, int& height);

// ---- the monitors (X11Monitors.cpp) ---------------------------------------------------
struct MonitorRect { int X = 0, Y = 0, Width = 0, Height = 0; };  // on the root window
// The primary monitor first, then the others, as the server lists them (RandR's monitors);
// empty with a single monitor or a server that lists none.
const std::vector<MonitorRect>& Monitors();
// The monitor the saver's screen is; false where the X screen (or a host's window) is it.
bool PrimaryMonitor(MonitorRect& primary);
// Where screen coordinates start on the root window: the primary monitor's corner, as on
// Windows, where the primary monitor's corner is 0, 0 (0, 0 without one, or in a hosted run).
int OriginX();
int OriginY();

// ---- the other monitors' covers (X11Covers.cpp) ----------------------------------------
// The saver's full-screen window: a topmost pop-up of the primary monitor's size that takes
// the input, on a screen of several monitors.
bool IsSaverScreen(const WindowInfo& info);
void ShowCovers(Window saver);        // black windows over the other monitors, mapped
void StackCoversUnder(Window saver);  // just beneath the saver's window, which was raised
void RemoveCoversOf(Window saver);    // when the saver's window hides or goes
// Input on a cover becomes input on the saver's window, in its client coordinates.
void RouteCoverEvent(XEvent& event);

// ---- input (X11Input.cpp) --------------------------------------------------------------
void HandleEvent(XEvent& event);  // translates and delivers; never throws
std::uint16_t VirtualKeyOf(XKeyEvent& event);
// Shift, Ctrl or Alt as the latest input event left them; known is false before any event.
bool ModifierDown(int virtualKey, bool& known);

// ---- the queue (X11Queue.cpp) ----------------------------------------------------------
// Posts a close to each of our outermost windows (a quit when there is none).
void CloseOutermostWindows();
// Forgets the posted messages of a run that has ended, before the next one starts.
void DropPostedMessages();
// Sends the requests made so far, as the frames do: at once, without a second read of the
// connection before the next sleep.
void Flush();

// ---- posted messages (X11Queue.cpp) ----------------------------------------------------
// Queues a message for a window of ours (0 with WM_QUIT), taken before any X event.
void Post(Window window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

// ---- a host's window (X11Hosted.cpp) ---------------------------------------------------
// Makes the run a hosted one: the saver's window goes inside `host` (0: the root window).
// False, with a line in `error`, when there is no such window.
bool HostIn(unsigned long host, std::string& error);
Window HostWindow();  // 0 when no host named a window
// The host's window's size for the run: read at the first question, then the same answer until
// a ConfigureNotify of another size asks for a new reading.
bool HostSize(int& width, int& height);
void FollowHost(const XConfigureEvent& event);  // the host's window changed its size
// An X error that the program did not trap: in a hosted run, the loss of the host's window
// or of ours ends the run.
void UntrappedError(const XErrorEvent& error);
// Ends the current run so that main starts a new one (a reset, a new size of the host).
void RestartHostedRun();
bool TakeRestart();  // true when the run that just ended is to be started again

// ---- the cursor (X11Cursor.cpp) --------------------------------------------------------
void ApplyPointer(Window window);  // the invisible cursor while the display count is < 0
Cursor MakeInvisibleCursor();      // X11BlankCursor.cpp

// ---- pictures as X images (X11Draw.cpp) ------------------------------------------------
GC SharedGc();  // for our windows and pixmaps, which all have the root's depth
// An image of width x height pixels of a buffer. On the usual visual it points at the buffer
// itself; otherwise the pixels are converted into `scratch`. Freed with ReleaseImage, which
// leaves the pixels alone.
XImage* ImageOf(const std::uint32_t* pixels, int stride, int width, int height, std::vector<char>& scratch);
void ReleaseImage(XImage* image);

// ---- pictures in shared memory (X11SharedPixels.cpp) ------------------------------------
// The shared-memory image that holds `pixels` (a buffer of rows `stride` pixels long), with
// the buffer's first pixel at (column, row) of it; nullptr when the pixels are not shared.
XImage* SharedImageOf(const std::uint32_t* pixels, int stride, int& column, int& row);

// ---- text (X11Draw.cpp) ----------------------------------------------------------------
// The font for a Windows font description, opened once; nullptr when Xft cannot be loaded.
XftFont* FontFor(const Platform::Font& font);

// ---- the message box (X11MessageBox.cpp) -----------------------------------------------
bool ModalBoxOpen();

}  // namespace X11Backend
