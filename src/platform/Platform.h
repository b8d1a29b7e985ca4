// The contract between the portable framework and one operating system: only what an OS
// must do. Each backend (headless, x11 with posix, win32) defines every function below; the
// framework is the only caller. Messages use Windows' numbers (see Messages.h) everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <cstddef>
#include <vector>

namespace Platform {

using Handle = std::intptr_t;  // a native window; 0 is "none"

struct Rect { int Left = 0, Top = 0, Right = 0, Bottom = 0; };
struct Point { int X = 0, Y = 0; };
// A face name, a height in designed pixels (negative: the character height), a character set,
// and the device pixels per designed pixel the text is drawn at (see WindowScale).
struct Font { std::string Name; int Height = -12; int Charset = 0; int Scale = 1; };

// The message record, as every window procedure sees it.
struct Message {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// How every backend builds the record it hands to a target: Result starts at 0.
inline Message MakeMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    Message message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    return message;
}

// The framework object behind a native window. A backend hands every message for the window
// to it; it must not throw (the framework catches and shows exceptions before returning).
class MessageTarget {
public:
    virtual void ReceiveMessage(Message& message) = 0;
protected:
    ~MessageTarget() = default;
};

// What the framework asks for when it creates a window (Windows' CreateWindowEx semantics:
// Style holds WS_POPUP/WS_CHILD/WS_CAPTION..., Parent is the owner of a pop-up or the parent
// of a child). Width and Height are the outer size.
struct WindowSpec {
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    Handle Parent = 0;
    std::string Caption;             // UTF-8
    std::uint32_t Background = 0;    // 0x00RRGGBB, painted by the system behind the window
};

// Each section below is one concern, and its name is the file that holds it in every backend
// folder: Main -> HeadlessMain.cpp, X11Main.cpp, Win32Main.cpp. (Linux code with no X in it
// lives in posix/ and serves the x11 backend.) src/platform/README.md lists what a new
// backend must provide and which tests prove each concern.

// ---- Main: start-up ---------------------------------------------------------------------
// The backend's main (or WinMain) prepares the platform and calls the framework's
// ApplicationMain (framework/Startup.h), which runs the program.
// The command line as the system hands it over, program path first. Linux hands over the
// arguments already split: they fill `arguments`, to be used exactly as given, and the result
// is true. Windows hands over one line: it fills `line`, which ParamStr splits by its own
// rules, and the result is false.
bool CommandLine(std::string& line, std::vector<std::string>& arguments);

// ---- Resources: the pictures and layouts built into the program -------------------------
bool GetResource(const char* name, const std::uint8_t*& data, std::size_t& size);

// ---- Window: native windows -------------------------------------------------------------
Handle CreateAppWindow(const std::string& title);  // the application's own hidden window
Handle CreateNativeWindow(const WindowSpec& request, MessageTarget* target);
void DestroyNativeWindow(Handle window);          // sends nothing back to the target afterwards
bool WindowExists(Handle window);
void ShowNativeWindow(Handle window, int command);   // SW_HIDE, SW_SHOW, SW_SHOWNORMAL
bool OuterRect(Handle window, Rect& rect);  // outer rectangle, screen coordinates
void MoveNativeWindow(Handle window, int x, int y, int width, int height);  // outer, parent coordinates
bool PlaceWindow(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags);
Rect FrameInsets(std::uint32_t style, std::uint32_t exStyle);  // border around the client area
void SetCaption(Handle window, const std::string& caption);
void InvalidateWindow(Handle window);        // a WM_PAINT follows when the queue is empty
void SetImeMode(Handle window, int mode);    // applied now; 0 switches the input method off
void FocusWindow(Handle window);
// Whether client point (x, y) of the window, outside its client area, lies on a black window
// the backend keeps beside it: the covers of the other monitors beside a full-screen topmost
// pop-up, whose pointer input the backend hands to that window in its client coordinates.
// Input there is the window's own.
bool OnCovers(Handle window, int x, int y);
// How many device pixels a window's designed pixel is: 1 everywhere but on a Wayland output at
// a higher scale, where the window's buffer is this many times its size in each direction.
// Everything else in this contract about a window (its sizes, places, client coordinates, the
// pointer positions its messages carry) stays in designed pixels, so the framework lays out
// alike everywhere: a backend at a higher scale divides its input's positions by it. Only what
// is presented (PresentPixels, PresentPixelRects) and drawn into pictures (RenderText) is in
// device pixels; the framework composes a window's picture at this scale.
int WindowScale(Handle window);
std::intptr_t DefaultWindowProc(Handle window, Message& message);  // the system's own handling

// ---- Controls: native controls, where the system has its own ----------------------------
// True where the dialog's radio group is the system's group box and radio buttons (so the
// keyboard, focus and screen readers work as users there expect); elsewhere the framework
// draws its own and the three calls below are never made.
bool NativeRadioButtons();
// A group box with one radio button per item, children of `parent` at `bounds` (client
// coordinates), in the font and colours given. Choosing item i sends the parent's target
// WM_COMMAND with WParam = (firstId + i) | (BN_CLICKED << 16).
Handle CreateRadioGroup(Handle parent, int firstId, const Rect& bounds, const std::string& caption,
                        const std::vector<std::string>& items, const Font& font,
                        std::uint32_t textColor, std::uint32_t background);
void SetRadioChoice(Handle group, int index);  // -1 chooses none
void FocusRadioGroup(Handle group);            // the checked button, else the first

// ---- Draw: pixels and text --------------------------------------------------------------
// Memory for `count` pixels of a picture, zero-filled; nullptr when there is none. A backend
// may place a large picture where the display reads it directly, so that presenting from it
// sends no pixels; presenting from any other memory works the same, only dearer. The display
// may still be reading a part presented a moment ago while the next frame is drawn over it:
// what it shows then is newer, and every changed pixel is presented again with its frame.
std::uint32_t* AllocatePixels(std::size_t count);
void FreePixels(std::uint32_t* pixels, std::size_t count);
// Pixels are 32 bits, 0x00RRGGBB, rows top-down. Presents the source rectangle at (x, y) of
// the window's client area, clipped to it. The source, x and y are device pixels: the client
// area is WindowScale(window) times its designed size in each direction.
void PresentPixels(Handle window, const std::uint32_t* pixels, int stride, const Rect& source,
                   int x, int y);
// The same for several source rectangles of one buffer at once, each placed as if the whole
// buffer were presented at (x, y): the parts of a picture that changed, sent as one present.
void PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride,
                       const std::vector<Rect>& sources, int x, int y);

// Draws UTF-8 text into a pixel buffer (the framework composes off-screen). Returns the
// advance width; with pixels == nullptr it only measures. Drawing and measuring are in device
// pixels at font.Scale: width, height, x, y and the advance are device pixels, the glyphs come
// from the face at Scale times the font's height (sharp, not enlarged), and the advance is
// Scale times the advance at 1. Only a backend whose WindowScale can exceed 1 is ever handed
// another Scale than 1; the others may ignore it.
int RenderText(std::uint32_t* pixels, int width, int height, const Font& font,
             std::uint32_t color, int x, int y, const std::string& text);

// ---- Queue: the message queue -----------------------------------------------------------
// Takes one pending message and hands it to its window's target. Returns false when the
// queue was empty. WM_QUIT is not delivered to any window: it sets quit instead.
bool ProcessOneMessage(bool& quit);
// Blocks until a message is pending or timeoutMs passes (-1: no limit).
void WaitForMessage(int timeoutMs);
// Blocks until a message is pending or MonotonicMicroseconds() reaches the deadline, waking
// once, as close after the deadline as the system allows (no rounding to milliseconds).
void WaitForMessageUntil(std::uint64_t deadlineMicroseconds);
void PostQuit(int exitCode);

// ---- Clock: the monotonic clock (posix on Linux) ----------------------------------------
std::uint32_t TickCount();               // monotonic milliseconds, wraps at 2^32
std::uint64_t MonotonicMicroseconds();   // the same clock to the microsecond, for frame pacing

// ---- Cursor: the pointer and the held modifier keys -------------------------------------
bool CursorPos(Point& point);            // screen pixels
bool IsKeyDown(int virtualKey);          // VK_SHIFT, VK_CONTROL, VK_MENU held now
int ShowPointer(bool show);                  // returns the new display count
// The pointer over a window's client area: 0 the arrow, 1 the pointing hand.
void SetPointerShape(Handle window, int shape);
// capture true: the window takes every pointer message, also from outside it (client
// coordinates then lie outside its client area), until it lets go with capture false. Should
// the system take the capture away first (another window captures, the window is
// deactivated), the window gets WM_CAPTURECHANGED; letting go itself sends nothing.
void CaptureMouse(Handle window, bool capture);

// ---- Screen: the primary screen ---------------------------------------------------------
int ScreenWidth();
int ScreenHeight();
// Its pixels per inch as this process sees it: 96 where nothing is scaled, 192 at 200 %.
// The saver's sizes were designed at 96 and scale by it.
int ScreenDpi();

// ---- MessageBox: the modal message box --------------------------------------------------
int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
               unsigned flags);             // MB_OK | MB_ICONSTOP; returns IDOK

// ---- Shell: opening a URL (posix on Linux) ----------------------------------------------
void ShellOpen(Handle owner, const std::string& verb, const std::string& file);

// ---- Lock: one instance at a time (posix on Linux) --------------------------------------
// Creates (or opens) the named lock, held until the process ends. alreadyExists tells that
// another living process holds it. Returns false when the lock could not be made at all.
bool CreateNamedLock(const std::string& name, bool& alreadyExists);

// ---- Settings: raw storage of the one setting (posix on Linux) --------------------------
// Like HKEY_CURRENT_USER: key paths use '\\' and, as in the registry, ignore letter case.
enum class StoreResult { Ok, Missing, Failed };
struct StoredValue { std::uint32_t Type = 0; std::string Data; };  // REG_* type, raw bytes
// String data is UTF-8 with its terminating NUL as stored.
StoreResult StoreCreateKey(const std::string& keyPath);   // creates if missing
StoreResult StoreOpenKey(const std::string& keyPath);     // exists and may be written?
StoreResult StoreQueryValue(const std::string& keyPath, const std::string& name,
                            StoredValue& value);
StoreResult StoreSetValue(const std::string& keyPath, const std::string& name,
                          const StoredValue& value);
// Holds a value for this run alone (a Linux host's settings page chose it): reads of it, its key
// and the keys above it are answered from memory, and nothing is written. Failed where the
// system's store has no such thing (the registry).
StoreResult StoreFixValue(const std::string& keyPath, const std::string& name, const StoredValue& value);

}  // namespace Platform
