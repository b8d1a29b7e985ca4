// Native controls: the dialog's radio group as the system's group box and auto radio buttons,
// children of the form, with the keyboard of a dialog (Tab, arrow keys) and the form's own
// colours. Only radio groups exist; the table below keeps what each one owns.
#include "platform/Platform.h"

#include "Win32Internal.h"
#include "Win32Unicode.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

struct RadioGroup {
    HWND Box = nullptr;
    HWND Parent = nullptr;
    std::vector<HWND> Buttons;  // item order, ids firstId + i
    HFONT Font = nullptr;       // owned; the controls only borrow it
    HBRUSH Brush = nullptr;     // owned; the background handed out with the colours
    COLORREF Text = 0;
    COLORREF Background = 0;
};

std::vector<RadioGroup>& Groups() {
    static std::vector<RadioGroup> groups;
    return groups;
}

RadioGroup* GroupOf(HWND box) {
    for (RadioGroup& group : Groups())
        if (group.Box == box) return &group;
    return nullptr;
}

RadioGroup* FirstGroupIn(HWND parent) {
    for (RadioGroup& group : Groups())
        if (group.Parent == parent) return &group;
    return nullptr;
}

COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Visual styles draw button text in the theme's colour whatever the parent answers to
// WM_CTLCOLORSTATIC, so these controls go unthemed. uxtheme is loaded at run time: a system
// without it draws classic controls anyway. Empty names are the documented way; Wine refuses
// them (it keeps the names as atoms), and a name that matches no theme class works there.
void SwitchThemeOff(HWND control) {
    using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    static const auto setWindowTheme =
        Win32::LoadProc<SetWindowThemeFunction>(Win32::LoadSystemLibrary(L"uxtheme.dll"), "SetWindowTheme");
    if (setWindowTheme && FAILED(setWindowTheme(control, L"", L"")))
        setWindowTheme(control, L" ", L" ");
}

// The window property that keeps a subclassed group box's own window procedure.
const wchar_t BoxProcProperty[] = L"PrismChorusBoxProc";

// A group box paints its frame and caption only and leaves its inside to the parent, which
// clips its children away (WS_CLIPCHILDREN). So the box fills its inside itself.
LRESULT CALLBACK BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(box, BoxProcProperty));
    if (msg == WM_ERASEBKGND) {
        if (const RadioGroup* group = GroupOf(box)) {
            RECT client;
            GetClientRect(box, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, group->Brush);
            return 1;
        }
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(box, BoxProcProperty);
    }
    return original ? CallWindowProcW(original, box, msg, wParam, lParam)
                    : DefWindowProcW(box, msg, wParam, lParam);
}

void Subclass(HWND box) {
    const LONG_PTR original = GetWindowLongPtrW(box, GWLP_WNDPROC);
    SetPropW(box, BoxProcProperty, reinterpret_cast<HANDLE>(original));
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc));
}

HWND MakeControl(HWND parent, const std::string& text, DWORD style, int x, int y, int width,
                 int height, int id, HFONT font) {
    const HWND control = CreateWindowExW(0, L"BUTTON", Win32::Widen(text).c_str(),
                                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y,
                                         width, height, parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    if (!control) return nullptr;
    SwitchThemeOff(control);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// The height of a line in the font: the caption's line at the top of the box.
int LineHeight(HFONT font, int fallback) {
    const HDC dc = GetDC(nullptr);
    if (!dc) return fallback;
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    const bool measured = GetTextMetricsW(dc, &metrics) != FALSE;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return measured ? metrics.tmHeight : fallback;
}

void DeleteGroupObjects(RadioGroup& group) {
    if (group.Font) DeleteObject(group.Font);
    if (group.Brush) DeleteObject(group.Brush);
    group.Font = nullptr;
    group.Brush = nullptr;
}

HWND FocusTarget(const RadioGroup& group) {
    for (HWND button : group.Buttons)
        if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) return button;
    return group.Buttons.empty() ? nullptr : group.Buttons.front();
}

}  // namespace

namespace Win32 {

HBRUSH ControlColors(HWND control, HDC dc) {
    for (const RadioGroup& group : Groups()) {
        const bool ours = control == group.Box ||
                          std::find(group.Buttons.begin(), group.Buttons.end(), control) != group.Buttons.end();
        if (!ours) continue;
        SetTextColor(dc, group.Text);
        SetBkColor(dc, group.Background);
        return group.Brush;
    }
    return nullptr;
}

bool ForwardFocus(HWND window) {
    const RadioGroup* group = FirstGroupIn(window);
    if (!group) return false;
    if (const HWND target = FocusTarget(*group)) SetFocus(target);
    return true;
}

bool NextControl(HWND window, WPARAM wParam, LPARAM lParam) {
    if (!FirstGroupIn(window)) return false;
    HWND next = nullptr;
    if (lParam != 0) next = reinterpret_cast<HWND>(wParam);  // that control
    else next = GetNextDlgTabItem(window, GetFocus(), wParam != 0);  // the next or previous stop
    if (next && IsChild(window, next)) SetFocus(next);
    return true;
}

bool RouteDialogKey(MSG& message) {
    // Only the navigation keys: the dialog manager turns Enter and Escape into IDOK and
    // IDCANCEL commands, which this program's dialog does not have (they do nothing there).
    if (message.message != WM_KEYDOWN) return false;
    switch (message.wParam) {
        case VK_TAB: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: break;
        default: return false;
    }
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root || !FirstGroupIn(root)) return false;
    return IsDialogMessageW(root, &message) != FALSE;
}

void ReleaseControls(HWND parent) {
    auto& groups = Groups();
    for (RadioGroup& group : groups)
        if (group.Parent == parent) DeleteGroupObjects(group);
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [parent](const RadioGroup& group) { return group.Parent == parent; }),
                 groups.end());
}

}  // namespace Win32

namespace Platform {

bool NativeRadioButtons() { return true; }

Handle CreateRadioGroup(Handle parent, int firstId, const Rect& bounds, const std::string& caption,
                        const std::vector<std::string>& items, const Font& font,
                        std::uint32_t textColor, std::uint32_t background) {
    const HWND owner = reinterpret_cast<HWND>(parent);
    if (!IsWindow(owner)) return 0;
    RadioGroup group;
    group.Parent = owner;
    group.Text = ToColorRef(textColor);
    group.Background = ToColorRef(background);
    group.Brush = CreateSolidBrush(group.Background);
    // One font for the caption and every item: the face must have the glyphs of them all.
    std::string texts = caption;
    for (const std::string& item : items) texts += item;
    group.Font = Win32::CreateTextFont(font, Win32::Widen(texts));
    if (!group.Font) group.Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    const int width = bounds.Right - bounds.Left;
    const int height = bounds.Bottom - bounds.Top;
    // The box ends the radio group for the dialog manager (WS_GROUP) and, lying below the
    // buttons, leaves them out of its painting (WS_CLIPSIBLINGS).
    group.Box = MakeControl(owner, caption, BS_GROUPBOX | WS_GROUP, bounds.Left, bounds.Top,
                            width, height, -1, group.Font);
    if (!group.Box) {
        DeleteGroupObjects(group);
        return 0;
    }
    Subclass(group.Box);

    // One column below the caption's line, the rows of equal height, a small margin at the
    // bottom edge; the first button starts the group and is its tab stop.
    const int count = std::max(static_cast<int>(items.size()), 1);
    const int captionHeight = LineHeight(group.Font, font.Height < 0 ? -font.Height : font.Height);
    const int rowHeight = std::max((height - captionHeight - 4) / count, 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        const int top = bounds.Top + captionHeight + static_cast<int>(i) * rowHeight;
        const HWND button = MakeControl(owner, items[i], style, bounds.Left + 8, top, width - 12,
                                        rowHeight, firstId + static_cast<int>(i), group.Font);
        if (button) group.Buttons.push_back(button);
    }
    // Children are created one below the other; the box goes beneath its buttons, and after
    // them in the order the dialog manager walks.
    SetWindowPos(group.Box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Groups().push_back(group);
    return reinterpret_cast<Handle>(group.Box);
}

void SetRadioChoice(Handle group, int index) {
    const RadioGroup* found = GroupOf(reinterpret_cast<HWND>(group));
    if (!found) return;
    // BM_SETCHECK, unlike a click, sends no BN_CLICKED back: the framework set this choice.
    for (std::size_t i = 0; i < found->Buttons.size(); ++i)
        SendMessageW(found->Buttons[i], BM_SETCHECK,
                     static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void FocusRadioGroup(Handle group) {
    const RadioGroup* found = GroupOf(reinterpret_cast<HWND>(group));
    // Focusing a control of a hidden form would activate the hidden form; once shown and
    // activated, the form hands its focus on to the group anyway (ForwardFocus).
    if (!found || !IsWindowVisible(found->Parent)) return;
    if (const HWND target = FocusTarget(*found)) SetFocus(target);
}

}  // namespace Platform
