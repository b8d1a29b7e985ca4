// Test controls of the headless backend: in-memory windows with real pixel buffers, input
// scripted on a virtual clock that the program's waits advance, message boxes recorded and
// dismissed, a named lock, a shell that only records. No user ever runs this backend.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Headless {

// Forgets every window, message, recording and setting of a previous run (the store too).
void Reset();
// The command line as Windows hands it over, one line for ParamStr to split...
void SetCommandLine(const std::string& commandLine);
// ...or as Linux does, already split, program path first.
void SetArguments(const std::vector<std::string>& arguments);
void SetScreenSize(int width, int height);
void SetScreenDpi(int dpi);  // 96 unless told otherwise
// Every window of the run reports this WindowScale, as on a Wayland output at that scale: its
// client area holds scale times its size in pixels each way (PixelAt and ClientPixels read
// those device pixels), while its sizes, places and input stay in designed pixels. 1 unless told.
void SetWindowScale(int scale);
// Other monitors beside the screen, in screen coordinates, that a real backend covers black
// for the full-screen window (a topmost top-level window) and whose input it hands to that
// window: Platform::OnCovers answers from them. None unless told.
void SetCovers(const std::vector<Platform::Rect>& monitors);
// The virtual clock, in milliseconds; TickCount is its low 32 bits.
std::uint64_t Now();
void SetNow(std::uint64_t milliseconds);
void Advance(std::uint64_t milliseconds);
// A run whose clock passes this many milliseconds from its start is ended (recorded as
// TimedOut) so a test can never hang; a wait with nothing ahead ends it too (Stalled).
void SetRunLimit(std::uint64_t milliseconds);
bool TimedOut();
bool Stalled();

// ---- scripted input, delivered when the clock reaches `at` (absolute milliseconds) -----
void MoveCursorAt(std::uint64_t at, int x, int y);  // screen pixels; a move message follows
void ButtonAt(std::uint64_t at, int button, bool down);  // 1 left, 2 right, 3 middle
// A key press (and release) to the focused window; held modifiers are tracked.
void KeyAt(std::uint64_t at, std::uint16_t virtualKey, bool down);
void MessageAt(std::uint64_t at, Platform::Handle window, std::uint32_t msg,
               std::uintptr_t wParam, std::intptr_t lParam);
// Hands a message to a window at once and returns its Result, as SendMessage does.
std::intptr_t Send(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
// Runs code at a moment of the virtual clock, between messages.
void CallAt(std::uint64_t at, std::function<void()> action);
void SetCursorPos(int x, int y);
// As on Wayland: where the pointer is stays unknown (CursorPos fails, a window that appears is
// told nothing) until the next scripted move.
void ForgetCursorPos();
// As a host or a compositor does: the window gets another client size and WM_SIZE says so.
void ImposeClientSizeAt(std::uint64_t at, Platform::Handle window, int width, int height);
void SetKeyDown(std::uint16_t virtualKey, bool down);
// The window that holds the pointer's capture (0: none); pointer messages go to it while it
// exists. LoseCapture takes the capture away as the system would: the window is told with
// WM_CAPTURECHANGED.
Platform::Handle CaptureWindow();
void LoseCapture();

// ---- windows ------------------------------------------------------------------------------
struct WindowState {
    Platform::Handle handle = 0;
    Platform::WindowSpec request;
    Platform::Handle parent = 0;
    bool foreign = false;          // made by a test, as a host's window
    bool visible = false;
    bool topmost = false;
    bool destroyed = false;
    int x = 0, y = 0, width = 0, height = 0;  // outer, parent coordinates
    int imeMode = -1;                          // last mode applied
    // The client area's rows that something was presented into, each as wide as the client
    // area. A row never drawn shows the background, as a window the system erases does, so a
    // huge window costs only what is drawn into it.
    std::map<int, std::vector<std::uint32_t>> rows;
    // Each row's pixels by its number, while the window holds all its rows (a window of a
    // real screen's size does from its first present on): a present then goes straight to
    // its rows instead of walking the map.
    std::vector<std::uint32_t*> rowPixels;
    bool refusesChildren = false;
    int presents = 0;
    int pointerShape = 0;
};
// A window of someone else's (a preview host) of the given size at (x, y) on the screen.
Platform::Handle CreateHostWindow(int x, int y, int width, int height);
void DestroyHostWindow(Platform::Handle host);
// The host can hold no window that draws (as an X InputOnly window): a child's creation fails.
void RefuseChildren(Platform::Handle host);
// Called when the program asks for a window, before it is made.
void OnCreateWindow(std::function<void(const Platform::WindowSpec&)> hook);
const WindowState* Window(Platform::Handle handle);
// The client area's size; false for a window that does not exist (any more).
bool ClientSize(Platform::Handle window, int& width, int& height);
std::vector<Platform::Handle> OwnWindows();  // in creation order, destroyed ones included
// The client area's device pixels: its size times the window scale. False as ClientSize is.
bool DeviceClientSize(Platform::Handle window, int& width, int& height);
std::uint32_t PixelAt(Platform::Handle window, int x, int y);  // device pixels
// The whole client area in device pixels, row after row (for windows small enough to copy).
std::vector<std::uint32_t> ClientPixels(Platform::Handle window);
// Called after every present into a window.
void OnPresent(std::function<void(Platform::Handle)> hook);

// The system's own radio buttons, as Windows has them (off unless a test turns them on).
void SetNativeRadioButtons(bool offered);
struct RadioGroupState {
    Platform::Handle parent = 0;
    int firstId = 0;
    Platform::Rect bounds;
    std::string caption;
    std::vector<std::string> items;
    int choice = -1;
    bool focused = false;
};
const RadioGroupState* RadioGroup(Platform::Handle group);
// The user chooses item `index`: the button checks itself and tells its parent.
void ChooseRadioItem(Platform::Handle group, int index);

// ---- what the program did -----------------------------------------------------------------
struct MessageBoxCall { Platform::Handle owner; std::string text, caption; unsigned flags; };
const std::vector<MessageBoxCall>& MessageBoxes();
// From now on a box stays up this long before the user answers OK (0: at once); input that
// reaches the program's windows meanwhile is dropped.
void SetMessageBoxTime(std::uint64_t milliseconds);
struct ShellCall { Platform::Handle owner; std::string verb, file; };
const std::vector<ShellCall>& ShellCalls();
struct DefaultCall { Platform::Handle window; std::uint32_t msg; std::uintptr_t wParam; };
const std::vector<DefaultCall>& DefaultCalls();
// How often a screen saver was started by a system command reaching the system.
int ScreenSaverStarts();
int CursorDisplayCount();
const std::vector<bool>& CursorCalls();  // each ShowPointer argument, in order
std::vector<std::string> LocksHeld();
void HoldLockElsewhere(const std::string& name);  // another process has it
struct TextCall { std::string text; int x, y; std::uint32_t color; Platform::Font font; };
const std::vector<TextCall>& TextCalls();
int WaitCalls();  // how often the program slept

}  // namespace Headless
