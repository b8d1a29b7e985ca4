// What the files of the Wayland backend share: the connection and the globals it offers, the
// outputs, our windows with their surfaces, and the hooks between the concerns. Only files of
// this folder include it; the framework sees nothing of Wayland.
//
// The saver's full-screen window is one surface per output: the one on the notes' output
// carries the window's picture, the others stay black. Each is a wlr layer-shell overlay (above
// full-screen windows, every key its own) or, where the compositor has no layer shell, a
// full-screen xdg toplevel. Sizes are the compositor's: the window learns them as WM_SIZE.
// The dialog is an xdg toplevel of its own size, its hint an xdg popup; both keep their
// designed size and draw at their output's scale (WindowScale), and where the compositor
// draws no decorations the dialog has a title strip of ours.
#pragma once

#include "WaylandClient.h"
#include "platform/Platform.h"
#include "platform/linux/DisplayCalls.h"
#include "WaylandSizes.h"

// Last of the libraries' headers: their calls go through the table loaded at the start.
#include "WaylandLibraryCalls.h"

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
struct xdg_popup;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct zwp_relative_pointer_manager_v1;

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
    zxdg_decoration_manager_v1* Decorations = nullptr;  // server-side frames, where offered
    zwp_relative_pointer_manager_v1* RelativePointers = nullptr;  // the pointer's own motion, where offered
};
Globals& G();

struct Output {
    std::uint32_t Id = 0;  // its name in the registry
    std::uint32_t Version = 0;  // of the wl_output bound
    wl_output* Proxy = nullptr;
    zxdg_output_v1* Xdg = nullptr;
    std::string Name;
    WaylandSizes::OutputFacts Facts;    // as of its last done
    WaylandSizes::OutputFacts Pending;  // as told since
    int X = 0, Y = 0;  // logical position in the desktop
    int Scale = 1;
    bool Ready = false;  // the first done arrived (with xdg-output's facts, where it is offered)
    // Logical size: as xdg-output says, else the mode (turned) divided by the scale.
    int Width() const;
    int Height() const;
};
// In the order the compositor announced them.
std::vector<std::unique_ptr<Output>>& Outputs();
Output* FindOutput(std::uint32_t id);
Output* OutputOf(wl_output* proxy);
// The output the notes fly on: chosen when the run starts (--output, else
// $SWAYLOCK_PLUGIN_OUTPUT_NAME, else the first), and again only when that output goes (the one
// named, else the first left) or, with none left, the first that comes. nullptr with no output.
Output* NotesOutput();
void ChooseNotesOutput(const std::string& name);
// Connects and reads what the compositor offers; false with a line in `error`.
bool Connect(const std::string& notesOutput, std::string& error);
// Lets go of everything and closes the connection (a start that failed, before X11 is tried).
void Disconnect();
// Flushes requests, waiting while the socket is full; false when the connection is gone.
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
struct SharedPicture;

struct Surface {
    WindowInfo* Window = nullptr;
    std::uint32_t OutputId = 0;
    bool Picture = false;  // carries the window's picture; the others stay black
    wl_surface* Proxy = nullptr;
    zwlr_layer_surface_v1* Layer = nullptr;
    xdg_surface* XdgSurface = nullptr;
    xdg_toplevel* Toplevel = nullptr;
    xdg_popup* Popup = nullptr;
    zxdg_toplevel_decoration_v1* Decoration = nullptr;
    int TitleHeight = 0;        // our own title strip above the picture, designed pixels
    bool Configured = false;
    int Width = 0, Height = 0;  // logical, as configured
    int Scale = 1;              // of the buffers
    // The device pixels the buffers were made for. A saver's surface that shows only black has
    // one black pixel stretched over it by its viewport, where the compositor offers viewports:
    // a whole output's worth of zeros would cost the compositor that much memory.
    int MadeWidth = 0, MadeHeight = 0;
    bool Stretched = false;     // the viewport stretches the black pixel of Buffers[0] over it
    Buffer Buffers[2];
    int Current = -1;           // the buffer with the newest picture
    wl_callback* Frame = nullptr;
    bool CommitWanted = false;
    bool Committed = false;     // something was shown
    // A fractional scale (WaylandFractional.cpp): the compositor's preferred scale in 120ths
    // (0 until told), and whether the buffers are drawn at it through the viewport.
    wp_fractional_scale_v1* Fractional = nullptr;
    wp_viewport* Viewport = nullptr;
    int PreferredScale = 0;
    bool Viewported = false;
    std::uint64_t DisagreeingSince = 0;  // a saver's: when its size and scale parted, 0 when they agree
    // A saver's picture shown in place (WaylandSharedPixels.cpp) rather than through Buffers:
    // the buffer made for it (gone once the picture is freed), which picture, where in its file.
    bool InPlaceShown = false;
    wl_buffer* InPlace = nullptr;
    const SharedPicture* InPlaceFrom = nullptr;
    std::size_t InPlaceOffset = 0;
};

enum class Kind { App, Saver, Dialog, Hint, Box };

struct WindowInfo {
    Platform::Handle Handle = 0;
    Platform::MessageTarget* Target = nullptr;
    Kind Type = Kind::App;
    bool Saver = false;  // the full-screen window: covers every output
    bool Shown = false;
    // The saver: its client size in device pixels, as last asked for or given. A dialog or a
    // hint: its outer size in designed pixels (the title strip, where ours, included).
    int Width = 0, Height = 0;
    int X = 0, Y = 0;                // a hint's place, in its owner's designed pixels
    Platform::Handle Owner = 0;      // a hint's dialog; a dialog's owner, if any
    std::string Caption;
    std::uint32_t Background = 0;    // 0x00RRGGBB, behind what the framework draws
    int Scale = 1;                   // device pixels per designed pixel of a dialog or a hint
    int PointerShape = 0;            // 0 the arrow, 1 the pointing hand
    bool NeedsPaint = false;
    std::vector<std::unique_ptr<Surface>> Surfaces;
};

std::vector<std::unique_ptr<WindowInfo>>& Windows();
WindowInfo* Find(Platform::Handle handle);
WindowInfo* SaverWindow();  // the shown saver window, nullptr when there is none
// The saver is shown but no output is there to show it: it sleeps, drawing nothing.
bool NothingToShow();
// Saver surfaces whose size and scale stayed apart too long get the configured size's buffers.
void SettleSurfaces();
// The surface that carries a window's picture, once it can be drawn into.
Surface* PictureSurface(WindowInfo& window);
// The app id of our windows: the installed desktop entry named "Prism Chorus" that a desktop
// shows (the settings entry; the savers' entry is for MATE's list only), so that the dash and
// the overview name the saver and the dialog and show their icon.
constexpr const char* AppId = "prism-chorus-settings";
// The height of the title strip we draw where the compositor draws no decorations.
constexpr int TitleStripHeight = 22;
Surface* SurfaceOf(wl_surface* proxy);
// Covers an output that appeared after the window was shown; forgets one that went.
void OutputAdded(Output& output);
void OutputRemoved(std::uint32_t id);
// An output's scale or size changed: its surface's buffers follow.
void OutputChanged(Output& output);

// ---- dialogs and hints (WaylandDialog.cpp) ----------------------------------------------
// Maps a dialog as an xdg toplevel or a hint as a popup of its dialog; false when it cannot be.
bool MapDialog(WindowInfo& window);
bool MapHint(WindowInfo& window);
// Paints our own title strip into a dialog's buffer (where the compositor draws none).
void PaintTitleStrip(const WindowInfo& window, const Surface& surface, std::uint32_t* pixels);
// A press on the strip: its close box closes the dialog, anywhere else moves it.
void TitleStripPressed(WindowInfo& window, Surface& surface, double x, double y, std::uint32_t serial);
void TitleStripReleased(WindowInfo& window, Surface& surface, double x, double y);
// A surface entered an output: a dialog draws at that output's scale from now on.
void SurfaceEnteredOutput(Surface& surface, wl_output* output);

// ---- buffers and presenting (WaylandPresent.cpp) ----------------------------------------
// Makes the surface's buffers for its configured size at its output's scale, black, and
// shows them; the notes' surface tells its window the size in device pixels.
void SetUpBuffers(Surface& surface);
void DestroyBuffers(Surface& surface);
void ScheduleCommit(Surface& surface);

// ---- pictures the compositor reads in place (WaylandSharedPixels.cpp) -------------------
// Shows the parts of a saver's picture made by AllocatePixels straight from its memory, where
// its rows can be the surface's rows; false (nothing done) where they cannot.
bool PresentInPlace(Surface& surface, const std::uint32_t* pixels, int stride, const std::vector<Platform::Rect>& parts,
                    int x, int y);
// Row `row` of what the surface shows in place, where it lies in a picture still held.
bool RowShownInPlace(const Surface& surface, int row, const std::uint32_t*& pixels);
// The surface shows its own buffers again, or none.
void ForgetInPlace(Surface& surface);
// Lets go of the pictures' pools, when the connection is closed.
void ReleaseSharedPools();

// ---- fractional scales (WaylandFractional.cpp) ------------------------------------------
// Binds the fractional-scale manager or the viewporter; false for any other global.
bool BindFractional(wl_registry* registry, std::uint32_t id, const char* interface);
// Lets go of the two globals, when the connection is closed.
void ReleaseFractional();
// A saver's surface follows the compositor's preferred scale where both are offered.
void WatchFractional(Surface& surface);
// Shows one pixel of the surface's next buffer, `border` pixels in from its corner, stretched
// over the whole surface; false (nothing done) where the compositor offers no viewports.
bool StretchOverSurface(Surface& surface, int border);
void ForgetFractional(Surface& surface);
// The buffer size at a fractional preferred scale, with the viewport set to show it at the
// surface's logical size; false (and the viewport unset) at a whole scale or without one.
bool FractionalBuffers(Surface& surface, int& width, int& height);
// Whether a saver surface draws at a fractional scale, whose buffers follow that scale rather
// than its output's whole one; and whether the buffers it has are already of that measure.
bool DrawsFractional(const Surface& surface);
bool FractionalBuffersFit(const Surface& surface);
// Device pixels per logical pixel on the notes' output, and a logical length in its device
// pixels: the fractional scale its surface draws at, else the output's whole scale.
double NotesScale();
int NotesPixels(int logical);

// ---- input (WaylandInput.cpp) -----------------------------------------------------------
// Binds or lets go of the pointer and keyboard as the seat offers them.
void SeatChanged(std::uint32_t capabilities);
// A surface that goes away is no longer under the pointer.
void ForgetSurface(wl_surface* surface);
// The pointer's place in "screen" pixels for the framework: the saver's own, or the designed
// pixels of the dialog it is over (a dialog's corner is the origin of its screen).
bool PointerOnScreen(Platform::Point& point);
// The pointer's image over our surfaces: hidden for the saver, the window's shape elsewhere.
void ApplyPointerShape();
bool ModifierHeld(int virtualKey);
// After each dispatch: the keyboard that left the saver for something not ours ends the run;
// a pointer that entered us gets its relative motion.
void InputSettled();

// ---- message boxes (WaylandMessageBox.cpp) ----------------------------------------------
Platform::Handle OpenBox();  // the modal box open now, 0 when none

// ---- the queue (WaylandQueue.cpp) -------------------------------------------------------
void Post(Platform::Handle window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
void CloseOutermostWindows();

// ---- the pointer's visibility and images (WaylandCursor.cpp) ----------------------------
int PointerDisplayCount();
// Shows the arrow (0) or the pointing hand (1) from the cursor theme, at the window's scale.
void SetCursorImage(wl_pointer* pointer, std::uint32_t serial, int shape, int scale);

}  // namespace WaylandBackend
