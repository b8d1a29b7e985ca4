// Native windows: one window class for every window of the program, a window procedure that
// hands each message to the framework's target, and the calls that place, show and size
// windows. Handles of other processes (the preview host) are used like our own.
#include "platform/Platform.h"

#include "Win32Internal.h"
#include "Win32Unicode.h"

#include <windows.h>
#include <imm.h>

namespace {

const wchar_t WindowClass[] = L"PrismChorusWindow";

struct Creation;

// What the backend keeps per window: the framework's target and the background the system
// paints behind it. The target is set once CreateWindowExW has returned (the framework has no
// handle before, so it could not ask for the default handling of the creation messages) and
// cleared when the framework lets go of the window or the window is destroyed.
struct WindowData {
    Platform::MessageTarget* Target = nullptr;
    HBRUSH Background = nullptr;  // null: the class's black brush
    Creation* Creating = nullptr;  // while CreateWindowExW runs
};

// Handed to CreateWindowExW, so that WM_NCCREATE can attach the data to the window. A window
// can be destroyed while it is being made: a preview host that destroys its window when it
// hears of our child (WM_PARENTNOTIFY, sent from inside CreateWindowExW) sends the child its
// WM_DESTROY before the target is set. Windows then fails the creation, but Wine may still
// return the handle and destroy the window later, with no second WM_DESTROY; so what the
// window heard is noted here, and creation fails either way.
struct Creation {
    WindowData* Data = nullptr;
    bool Attached = false;
    bool Destroyed = false;  // WM_DESTROY came
    bool Freed = false;      // WM_NCDESTROY came: the data is gone
};

COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

WindowData* DataOf(HWND window) {
    return reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool NoActivate(HWND window) {
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

// The system's handling of our windows: DefWindowProc, plus what this backend promised the
// framework (the window's background, its pointer shape, the colours and focus of its native
// controls, pop-ups that never take the activation).
LRESULT DefaultHandling(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: {
            const WindowData* data = DataOf(window);
            if (data && data->Background) {
                RECT client;
                GetClientRect(window, &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, data->Background);
                return 1;
            }
            break;
        }
        case WM_SETCURSOR:
            // Left to DefWindowProc, the class cursor would come back on every move. Children
            // (the radio buttons) ask with their own handle and keep their own cursor.
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == window &&
                Win32::ApplyPointerShape(window))
                return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (const HBRUSH brush = Win32::ControlColors(reinterpret_cast<HWND>(lParam),
                                                          reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_SETFOCUS:
            if (Win32::ForwardFocus(window)) return 0;
            break;
        case WM_NEXTDLGCTL:
            if (Win32::NextControl(window, wParam, lParam)) return 0;
            break;
        case WM_MOUSEACTIVATE:
            if (NoActivate(window)) return MA_NOACTIVATE;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (auto* creation = static_cast<Creation*>(create->lpCreateParams)) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->Data));
            creation->Data->Creating = creation;
            creation->Attached = true;
        }
    }
    WindowData* data = DataOf(window);
    if (data && data->Creating) {
        if (msg == WM_DESTROY) data->Creating->Destroyed = true;
        if (msg == WM_NCDESTROY) data->Creating->Freed = true;
    }
    if (msg == WM_MOUSEMOVE) {
        // Ask to hear when the pointer leaves (WM_MOUSELEAVE); the system ends the request
        // with that message, so it is renewed on every move.
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        TrackMouseEvent(&track);
    }
    LRESULT result;
    const bool ownRelease = msg == WM_CAPTURECHANGED && Win32::LettingGoOfCapture();
    if (data && data->Target && !ownRelease) {
        Platform::Message message = Platform::MakeMessage(msg, wParam, lParam);
        try {
            data->Target->ReceiveMessage(message);
            result = message.Result;
        } catch (...) {
            // The contract forbids it; should one slip through, it must not unwind through
            // the system's frames.
            result = DefaultHandling(window, msg, wParam, lParam);
        }
        // Destroyed by someone else (the preview host, destroying our child with its own
        // window): the target has heard of it, and the rest of the teardown is the system's.
        if (msg == WM_DESTROY) data->Target = nullptr;
    } else {
        result = DefaultHandling(window, msg, wParam, lParam);
    }
    // Painting goes through PresentPixels, not BeginPaint: should a target not pass WM_PAINT
    // to the default handling, the system would otherwise send it again and again.
    if (msg == WM_PAINT) ValidateRect(window, nullptr);
    Win32::FollowCoveredWindow(window, msg);
    if (msg == WM_NCDESTROY) {
        Win32::ReleaseControls(window);
        Win32::ForgetPointerShape(window);
    }
    if (msg == WM_NCDESTROY && data) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (data->Background) DeleteObject(data->Background);
        delete data;
    }
    return result;
}

void RegisterWindowClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = WindowClass;
    registered = RegisterClassExW(&windowClass) != 0;
}

HWND ToHwnd(Platform::Handle window) { return reinterpret_cast<HWND>(window); }

bool IsOwnWindow(HWND window) {
    DWORD process = 0;
    return IsWindow(window) && GetWindowThreadProcessId(window, &process) &&
           process == GetCurrentProcessId();
}

// A window inside another program's window: the preview in its host. Its thread shares the
// host's input queue, so activating or focusing it would take the keyboard from the host's
// own dialog, while the preview ignores input anyway. It is shown and placed without the
// activation and never focused.
bool InsideForeignWindow(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    return root && root != window && !IsOwnWindow(root);
}

bool NeverActivated(HWND window) { return NoActivate(window) || InsideForeignWindow(window); }

// A child of another program's window (the preview's host) that cannot be made: the host is
// gone or refuses it (Windows does, for a child of another DPI awareness). The preview then
// has nothing to draw into and nobody to tell, and an error box nobody sees would keep the
// process, and with it the one-preview lock, alive. So the run ends here, with 0, as every
// run does.
[[noreturn]] void EndRefusedPreview() { ExitProcess(0); }

}  // namespace

namespace Platform {

Handle CreateAppWindow(const std::string& title) {
    RegisterWindowClass();
    // Like the class library's application window: a captioned pop-up of no size in the
    // middle of the screen, never shown; it owns the program's top-level windows.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    const HWND window = CreateWindowExW(0, WindowClass, Win32::Widen(title).c_str(), style,
                                        GetSystemMetrics(SM_CXSCREEN) / 2,
                                        GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<Handle>(window);
}

Handle CreateNativeWindow(const WindowSpec& request, MessageTarget* target) {
    RegisterWindowClass();
    auto* data = new WindowData;
    if (request.Background != 0) data->Background = CreateSolidBrush(ToColorRef(request.Background));
    Creation creation;
    creation.Data = data;
    const HWND window = CreateWindowExW(request.ExStyle, WindowClass, Win32::Widen(request.Caption).c_str(),
                                        request.Style, request.X, request.Y, request.Width, request.Height,
                                        ToHwnd(request.Parent), nullptr, GetModuleHandleW(nullptr),
                                        &creation);
    if (window && !creation.Destroyed) {
        data->Creating = nullptr;
        data->Target = target;
        return reinterpret_cast<Handle>(window);
    }
    // Destroyed while being made, and still there: the rest of its teardown is ours (its
    // WM_NCDESTROY frees the data), and the creation failed.
    if (window && !creation.Freed) DestroyWindow(window);
    if (!creation.Attached) {
        // A parent that names no window (a stale preview handle) makes creation fail before
        // any message; a failure after WM_NCCREATE has freed the data in WM_NCDESTROY already.
        if (data->Background) DeleteObject(data->Background);
        delete data;
    } else if (!creation.Freed) {
        data->Creating = nullptr;  // the window's own WM_NCDESTROY frees it
    }
    if ((request.Style & WS_CHILD) && !IsOwnWindow(ToHwnd(request.Parent))) EndRefusedPreview();
    return 0;
}

void DestroyNativeWindow(Handle window) {
    const HWND hwnd = ToHwnd(window);
    // Only our own windows carry our data (GWLP_USERDATA of another process's is its own).
    if (!IsOwnWindow(hwnd)) return;
    // Detach first: the framework is tearing this window down and wants no WM_DESTROY back.
    // A window destroyed by someone else (its parent in another process) keeps its target,
    // so that the framework learns of it.
    if (WindowData* data = DataOf(hwnd)) data->Target = nullptr;
    DestroyWindow(hwnd);
}

bool WindowExists(Handle window) { return IsWindow(ToHwnd(window)) != FALSE; }

// Windows scales by the process's DPI (ScreenDpi), which the program's sizes follow already:
// a window's pixels are the display's.
int WindowScale(Handle) { return 1; }

void ShowNativeWindow(Handle window, int command) {
    const HWND hwnd = ToHwnd(window);
    // A pop-up that must never take the activation (the link's hint) and the preview are
    // shown without it, whichever showing command they are given.
    if (NeverActivated(hwnd)) {
        if (command == SW_SHOWNORMAL) command = SW_SHOWNOACTIVATE;
        else if (command == SW_SHOW) command = SW_SHOWNA;
    }
    ShowWindow(hwnd, command);
    // The other monitors go black with the saver.
    if (command != SW_HIDE && Win32::IsSaverScreen(hwnd)) Win32::ShowCovers(hwnd);
}

bool OuterRect(Handle window, Rect& rect) {
    RECT outer;
    if (!GetWindowRect(ToHwnd(window), &outer)) return false;
    rect = {outer.left, outer.top, outer.right, outer.bottom};
    return true;
}

void MoveNativeWindow(Handle window, int x, int y, int width, int height) {
    MoveWindow(ToHwnd(window), x, y, width, height, TRUE);
}

bool PlaceWindow(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (NeverActivated(ToHwnd(window))) flags |= SWP_NOACTIVATE;
    return SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
}

Rect FrameInsets(std::uint32_t style, std::uint32_t exStyle) {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {-frame.left, -frame.top, frame.right, frame.bottom};
}

void SetCaption(Handle window, const std::string& caption) {
    SetWindowTextW(ToHwnd(window), Win32::Widen(caption).c_str());
}

void InvalidateWindow(Handle window) { InvalidateRect(ToHwnd(window), nullptr, FALSE); }

void SetImeMode(Handle window, int mode) {
    // Mode 0 is the class library's "disabled": no input context at all for the window.
    // Every other mode gives the window back the thread's default context.
    ImmAssociateContextEx(ToHwnd(window), nullptr, mode == 0 ? 0 : IACE_DEFAULT);
}

void FocusWindow(Handle window) {
    // SetFocus would activate a pop-up that is meant to stay inactive, and take the host's
    // keyboard for the preview.
    if (!NeverActivated(ToHwnd(window))) SetFocus(ToHwnd(window));
}

std::intptr_t DefaultWindowProc(Handle window, Message& message) {
    return DefaultHandling(ToHwnd(window), message.Msg, message.WParam, message.LParam);
}

}  // namespace Platform
