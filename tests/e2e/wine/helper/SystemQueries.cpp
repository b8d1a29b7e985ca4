// What Windows knows of the saver's other windows and of the screen: the full-screen window,
// the cursor, our message box, the pixels per inch, the font the dialog gets.
#include "WineHelper.h"

namespace WineHelper {
namespace {

// Message boxes use the system's dialog class, #32770, so the exact caption is what tells this one
// from other dialogs. The first visible match wins; null means none.
HWND FindMessageBox(const wchar_t* caption) {
    for (HWND window : TopLevelWindows())
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == caption)
            return window;
    return nullptr;
}

}  // namespace

int SaverWindow() {
    for (HWND window : TopLevelWindows()) {
        // The saver also owns a hidden top-level window of this class, so the class alone is not
        // enough.
        if (!IsWindowVisible(window) || ClassOf(window) != SaverClass) continue;
        RECT rect;
        GetWindowRect(window, &rect);
        const bool topmost = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        // Position, then size: edges of left -1280 and right 0 print as -1280 and a width of 1280.
        std::printf("%ld %ld %ld %ld %s\n", static_cast<long>(rect.left), static_cast<long>(rect.top),
                    static_cast<long>(rect.right - rect.left), static_cast<long>(rect.bottom - rect.top),
                    topmost ? "topmost" : "not-topmost");
        return 0;
    }
    return 1;
}

int CursorHandle() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) return 2;
    std::printf("%llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hCursor)));
    return 0;
}

int Glyphs(const std::wstring& text) {
    // The dialog's font as its layout names it: "ＭＳ Ｐゴシック", Shift-JIS, 12 pixels.
    const HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE,
                                   L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!font || !dc) return 2;
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = L"";
    // The font mapper may substitute another font for the one requested; this reads the name of
    // the one really selected.
    GetTextFaceW(dc, LF_FACESIZE, face);
    // The extra element keeps the buffer non-empty for an empty text.
    std::vector<WORD> glyphs(text.size() + 1);
    // With this flag a character the font lacks comes back as 0xFFFF instead of the font's default
    // glyph, which could not be counted. Three characters with one lacking print "missing 1".
    const DWORD result = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
    // The font has to leave the device context before it is deleted. The result is tested only
    // after the cleanup, so a failed query frees both objects too.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    if (result == GDI_ERROR) return 2;
    int missing = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (glyphs[i] == 0xFFFF) ++missing;
    std::printf("missing %d face ", missing);
    PrintUtf8(face);
    std::puts("");
    return 0;
}

int ScreenDpi() {
    // As the saver sees it: a DPI-aware process.
    SetProcessDPIAware();
    // A process that is not DPI-aware is told 96 whatever the real setting, so the awareness must
    // be set before this query.
    const HDC screen = GetDC(nullptr);
    const int system = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Looked up at run time because older systems lack this function. Without it y stays 0 and the
    // line ends in "monitor 0".
    const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    const auto getDpiForMonitor = shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor"))) : nullptr;
    UINT x = 0, y = 0;
    if (getDpiForMonitor)
        getDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), 0, &x, &y);
    std::printf("system %d monitor %u\n", system, y);
    return 0;
}

int Cursor() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) return 2;
    // Anything but a set CURSOR_SHOWING flag counts as hidden.
    std::puts((info.flags & CURSOR_SHOWING) ? "showing" : "hidden");
    return 0;
}

int MessageBoxTexts(const wchar_t* caption) {
    const HWND box = FindMessageBox(caption);
    if (!box) return 1;
    for (HWND child : ChildrenOf(box)) {
        const std::wstring text = TextOf(child);
        // Controls without text, such as an icon, are left out; a button prints as "Button: OK".
        if (text.empty()) continue;
        PrintUtf8(ClassOf(child) + L": " + text);
        std::puts("");
    }
    return 0;
}

int Dismiss(const wchar_t* caption) {
    const HWND box = FindMessageBox(caption);
    if (!box) return 1;
    // This is the message a click on OK sends to the box. It is posted, so 0 means the request was
    // queued, not that the box has closed.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

}  // namespace WineHelper
