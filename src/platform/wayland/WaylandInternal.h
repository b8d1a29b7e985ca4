// What the files of the Wayland backend share: the connection and the globals it offers, the
// outputs, our windows with their surfaces, and the hooks between the concerns. Only files of
// this folder include it; the framework sees nothing of Wayland.
//
// The saver's full-screen window is one surface per output: the one on the notes' output
// carries the window's picture, the others stay black. Each is a wlr layer-shell overlay (above
// full-screen windows, every key its own) or, where the compositor has no layer shell, a
// full-screen xdg toplevel. Sizes are the compositor's: the window learns them as WM_SIZE.
#pragma once

#include "platform/Platform.h"
#include "platform/linux/DisplayCalls.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace WaylandBackend {

// ---- the connection and its globals (WaylandDisplay.cpp) --------------------------------
struct Globals {
    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    wl_seat* Seat = nullptr;
    zwlr_layer_shell_v1* LayerShell = nullptr;
    xdg_wm_base* WmBase = nullptr;
    zxdg_output_manager_v1* OutputManager = nullptr;
};
Globals& G();

struct Output {
    std::uint32_t Id = 0;  // its name in the registry
    wl_output* Proxy = nullptr;
    zxdg_output_v1* Xdg = nullptr;
    std::string Name;
    int X = 0, Y = 0;                        // logical position in the desktop
    int LogicalWidth = 0, LogicalHeight = 0;  // 0 until xdg-output tells
    int ModeWidth = 0, ModeHeight = 0;        // the current mode, in pixels
    int Scale = 1;
    int PendingScale = 1;
    bool Ready = false;  // the first done arrived
    // Logical size: as xdg-output says, else the mode divided by the scale.
    int Width() const;
    int Height() const;
};
// In the order the compositor announced them.
std::vector<std::unique_ptr<Output>>& Outputs();
Output* FindOutput(std::uint32_t id);
Output* OutputOf(wl_output* proxy);
// The output the notes fly on: --output, else $SWAYLOCK_PLUGIN_OUTPUT_NAME, else the first.
Output* NotesOutput();
void ChooseNotesOutput(const std::string& name);
// Connects and reads what the compositor offers; false with a line in `error`.
bool Connect(const std::string& notesOutput, std::string& error);
// Flushes requests; false when the connection is gone.
bool Flush();
// A lost connection ends the run as SIGTERM does (exit 0); nothing more is sent.
void ConnectionLost();
bool Lost();
// Hosted (swaylock-plugin): the compositor offers no seat; the run only draws.
bool Hosted();

// ---- our windows and their surfaces (WaylandWindow.cpp) ---------------------------------
struct Buffer {
    wl_buffer* Proxy = nullptr;
    std::uint32_t* Pixels = nullptr;
    std::size_t Bytes = 0;
    int Width = 0, Height = 0;
    bool Busy = false;                 // the compositor may read it
    std::vector<Platform::Rect> Stale;  // where it is older than the picture shown
};

struct WindowInfo;

struct Surface {
    WindowInfo* Window = nullptr;
    std::uint32_t OutputId = 0;
    bool Notes = false;  // carries the window's picture; the others stay black
    wl_surface* Proxy = nullptr;
    zwlr_layer_surface_v1* Layer = nullptr;
    xdg_surface* XdgSurface = nullptr;
    xdg_toplevel* Toplevel = nullptr;
    bool Configured = false;
    int Width = 0, Height = 0;  // logical, as configured
    int Scale = 1;              // of the buffers
    Buffer Buffers[2];
    int Current = -1;           // the buffer with the newest picture
    wl_callback* Frame = nullptr;
    bool CommitWanted = false;
    bool Committed = false;     // something was shown
};

struct WindowInfo {
    Platform::Handle Handle = 0;
    Platform::MessageTarget* Target = nullptr;
    bool Saver = false;  // a top-level window: covers every output
    bool Shown = false;
    int Width = 0, Height = 0;  // client size in device pixels, as last asked for or given
    bool NeedsPaint = false;
    std::vector<std::unique_ptr<Surface>> Surfaces;
};

std::vector<std::unique_ptr<WindowInfo>>& Windows();
WindowInfo* Find(Platform::Handle handle);
WindowInfo* SaverWindow();  // the shown saver window, nullptr when there is none
Surface* SurfaceOf(wl_surface* proxy);
// Covers an output that appeared after the window was shown; forgets one that went.
void OutputAdded(Output& output);
void OutputRemoved(std::uint32_t id);
// An output's scale or size changed: its surface's buffers follow.
void OutputChanged(Output& output);

// ---- buffers and presenting (WaylandPresent.cpp) ----------------------------------------
// Makes the surface's buffers for its configured size at its output's scale, black, and
// shows them; the notes' surface tells its window the size in device pixels.
void SetUpBuffers(Surface& surface);
void DestroyBuffers(Surface& surface);
void ScheduleCommit(Surface& surface);

// ---- input (WaylandInput.cpp) -----------------------------------------------------------
// Binds or lets go of the pointer and keyboard as the seat offers them.
void SeatChanged(std::uint32_t capabilities);
// A surface that goes away is no longer under the pointer.
void ForgetSurface(wl_surface* surface);
// The pointer's place in the saver window's client pixels; false before it was first seen.
bool PointerInWindow(Platform::Point& point);
bool ModifierHeld(int virtualKey);
void ApplyPointerVisibility();

// ---- the queue (WaylandQueue.cpp) -------------------------------------------------------
void Post(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
void CloseOutermostWindows();

// ---- the pointer's visibility (WaylandCursor.cpp) ---------------------------------------
int PointerDisplayCount();

}  // namespace WaylandBackend
