// The hooks between the concerns of the Win32 backend: the window procedure (Win32Window.cpp)
// and the message loop (Win32Queue.cpp) call into the pointer shapes (Win32Cursor.cpp) and the
// native controls (Win32Controls.cpp); the controls take their font from the text drawing
// (Win32Draw.cpp). Only files of this folder include it.
#pragma once

#include "platform/Platform.h"

#include <string>

#include <windows.h>

namespace Win32 {

// ---- calls of newer systems, looked up at run time ---------------------------------------
// Null where the system lacks the call. GetProcAddress gives a generic pointer; the detour
// through void(*)() keeps GCC's function-cast warning quiet for this deliberate cast.
template <typename Function>
Function LoadProc(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// ---- system DLLs (Win32SystemLibraries.cpp) ---------------------------------------------
// Every later load of a DLL by name searches the system folder only: called first thing.
void KeepLibrarySearchInSystemFolder();
// A DLL of the system folder, never one of the same name elsewhere; null where it is missing.
HMODULE LoadSystemLibrary(const wchar_t* name);

// ---- text fonts (Win32Draw.cpp) --------------------------------------------------------
// The font asked for, or, when it lacks a glyph of `text`, the nearest installed face that has
// them all, so that no text shows as boxes. Null when no font can be made; the caller owns it.
HFONT CreateTextFont(const Platform::Font& font, const std::wstring& text);

// ---- pointer shapes (Win32Cursor.cpp) --------------------------------------------------
// Sets the shape remembered for the window; false when none was asked for, so the class
// cursor stands.
bool ApplyPointerShape(HWND window);
void ForgetPointerShape(HWND window);
// True while the backend itself releases the capture (CaptureMouse with false): the window
// procedure keeps the WM_CAPTURECHANGED this causes from the window's target.
bool LettingGoOfCapture();

// ---- the other monitors' covers (Win32Covers.cpp) ------------------------------------
// The saver's full-screen window: a topmost pop-up that takes the activation and lies exactly
// on the primary monitor.
bool IsSaverScreen(HWND window);
// Black pop-ups over every other monitor, shown beside the saver's window, which owns them.
void ShowCovers(HWND saver);
// Every message of our windows passes here: the covers go when the saver's window closes.
void FollowCoveredWindow(HWND window, UINT msg);

// ---- native controls (Win32Controls.cpp) -----------------------------------------------
// The brush and DC colours for one of our controls asking its parent (WM_CTLCOLORSTATIC,
// WM_CTLCOLORBTN); null for any other control.
HBRUSH ControlColors(HWND control, HDC dc);
// Moves the focus from a window that holds native controls to the one that should have it,
// as a dialog does; false when the window holds none.
bool ForwardFocus(HWND window);
// WM_NEXTDLGCTL for a window that holds native controls; false when it holds none.
bool NextControl(HWND window, WPARAM wParam, LPARAM lParam);
// Tab and the arrow keys for the controls of a top-level window go through the dialog
// manager; true when it took the message.
bool RouteDialogKey(MSG& message);
// The window is being destroyed: its controls are gone, their fonts and brushes go too.
void ReleaseControls(HWND parent);

}  // namespace Win32
