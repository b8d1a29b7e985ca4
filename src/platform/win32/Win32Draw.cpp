// Pixels to the screen and text into pixels. The framework composes every picture in memory
// (32-bit 0x00RRGGBB, top-down); GDI only presents it and draws the text of the dialog, in a
// font that has a glyph for every character of that text.
#include "platform/Platform.h"

#include "Win32Internal.h"
#include "Win32Unicode.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

HFONT MakeFont(const Platform::Font& font, const wchar_t* face, int charset) {
    return CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// True when the font has a glyph for every printable character of the text. Font mapping
// answers a face it lacks with the closest one for the character set, and that one may have
// no Latin letters at all (a CJK fallback face): its text would show as boxes.
bool Covers(HDC dc, HFONT font, const std::wstring& text) {
    if (text.empty()) return true;
    const HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD result = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    if (result == GDI_ERROR) return true;  // no answer: keep the font asked for
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool printable = c >= L' ' && (c < 0xD800 || c > 0xDFFF);  // pairs are not glyph runs
        if (printable && glyphs[i] == 0xFFFF) return false;
    }
    return true;
}

struct Face {
    std::wstring Name;
    int Charset = DEFAULT_CHARSET;
    BYTE PitchAndFamily = 0;
};

// Vertical faces ("@...") are for vertical writing only.
int CALLBACK ListFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<Face>*>(list)->push_back(
            {font->lfFaceName, font->lfCharSet, font->lfPitchAndFamily});
    return 1;
}

// Every face installed, once per character set it serves, in the system's order.
const std::vector<Face>& InstalledFaces(HDC dc) {
    static std::vector<Face> faces;
    static bool listed = false;
    if (listed) return faces;
    listed = true;
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &all, ListFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// The face to draw `text` in when the font asked for lacks some of its glyphs: one of the same
// character set before any other, and among those one of the same family and pitch as the
// face the system mapped the request to. Empty when no face has them all.
Face StandIn(HDC dc, const Platform::Font& font, HFONT mapped, const std::wstring& text) {
    TEXTMETRICW metrics = {};
    const HGDIOBJ old = SelectObject(dc, mapped);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    // TEXTMETRIC's low bit set means variable pitch; LOGFONT says VARIABLE_PITCH.
    const bool variable = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
    const BYTE family = metrics.tmPitchAndFamily & 0xF0;
    auto rank = [&](const Face& face) {
        int r = 0;
        if (face.Charset != font.Charset) r += 4;
        if ((face.PitchAndFamily & 0xF0) != family) r += 2;
        if (((face.PitchAndFamily & 3) == VARIABLE_PITCH) != variable) r += 1;
        return r;
    };
    std::vector<Face> candidates = InstalledFaces(dc);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Face& a, const Face& b) { return rank(a) < rank(b); });
    std::vector<std::wstring> tried;
    for (const Face& face : candidates) {
        if (std::find(tried.begin(), tried.end(), face.Name) != tried.end()) continue;
        tried.push_back(face.Name);
        const HFONT candidate = MakeFont(font, face.Name.c_str(), face.Charset);
        if (!candidate) continue;
        const bool covers = Covers(dc, candidate, text);
        DeleteObject(candidate);
        if (covers) return face;
    }
    return {};
}

BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

namespace Win32 {

HFONT CreateTextFont(const Platform::Font& font, const std::wstring& text) {
    const std::wstring requested = Widen(font.Name);
    const HFONT made = MakeFont(font, requested.c_str(), font.Charset);
    if (!made) return nullptr;
    // The answer depends on the text and the font only; it is worked out once per pair, since
    // the dialog draws the same few texts on every paint.
    static std::map<std::wstring, Face> choices;
    const std::wstring key = requested + L'\n' + std::to_wstring(font.Height) + L'\n' +
                             std::to_wstring(font.Charset) + L'\n' + text;
    auto found = choices.find(key);
    if (found == choices.end()) {
        Face choice;
        if (const HDC dc = CreateCompatibleDC(nullptr)) {
            if (!Covers(dc, made, text)) choice = StandIn(dc, font, made, text);
            DeleteDC(dc);
        }
        found = choices.emplace(key, choice).first;
    }
    if (found->second.Name.empty()) return made;
    const HFONT standIn = MakeFont(font, found->second.Name.c_str(), found->second.Charset);
    if (!standIn) return made;
    DeleteObject(made);
    return standIn;
}

}  // namespace Win32

namespace Platform {

// Plain memory: SetDIBitsToDevice copies from wherever the pixels are.
std::uint32_t* AllocatePixels(std::size_t count) {
    return static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
}

void FreePixels(std::uint32_t* pixels, std::size_t) { std::free(pixels); }

void PresentPixels(Handle window, const std::uint32_t* pixels, int stride, const Rect& source,
                   int x, int y) {
    const int width = source.Right - source.Left;
    const int height = source.Bottom - source.Top;
    if (!pixels || width <= 0 || height <= 0 || stride <= 0) return;
    // The bitmap handed over starts at the source's first row, so the whole of it is the
    // band of rows to copy; its width is the stride (32-bit rows need no padding).
    const BITMAPINFO info = TopDownInfo(stride, height);
    const std::uint32_t* firstRow = pixels + static_cast<std::ptrdiff_t>(source.Top) * stride;
    const HWND hwnd = reinterpret_cast<HWND>(window);
    const HDC dc = GetDC(hwnd);  // clipped to the client area
    if (!dc) return;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), source.Left,
                      0, 0, static_cast<UINT>(height), firstRow, &info, DIB_RGB_COLORS);
    ReleaseDC(hwnd, dc);
}

void PresentPixelRects(Handle window, const std::uint32_t* pixels, int stride, const std::vector<Rect>& sources,
                       int x, int y) {
    for (const Rect& source : sources) PresentPixels(window, pixels, stride, source, x + source.Left, y + source.Top);
}

int RenderText(std::uint32_t* pixels, int width, int height, const Font& font,
               std::uint32_t color, int x, int y, const std::string& text) {
    const std::wstring wide = Win32::Widen(text);
    const int length = static_cast<int>(wide.size());
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    const HFONT handle = Win32::CreateTextFont(font, wide);
    const HGDIOBJ oldFont = SelectObject(dc, handle ? static_cast<HGDIOBJ>(handle)
                                                    : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, wide.c_str(), length, &extent);

    if (pixels && width > 0 && height > 0 && length > 0) {
        // Only the part of the buffer the text can touch goes through GDI: the extent, plus
        // half a line on either side for glyphs that overhang their advance.
        const int margin = extent.cy / 2 + 1;
        const int left = std::max(0, x - margin);
        const int top = std::max(0, y);
        const int right = std::min(width, x + static_cast<int>(extent.cx) + margin);
        const int bottom = std::min(height, y + static_cast<int>(extent.cy));
        if (left < right && top < bottom) {
            const int boxWidth = right - left;
            const int boxHeight = bottom - top;
            const BITMAPINFO info = TopDownInfo(boxWidth, boxHeight);
            void* bits = nullptr;
            const HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (section && bits) {
                auto* box = static_cast<std::uint32_t*>(bits);
                for (int row = 0; row < boxHeight; ++row)
                    std::copy_n(pixels + static_cast<std::ptrdiff_t>(top + row) * width + left,
                                boxWidth, box + static_cast<std::ptrdiff_t>(row) * boxWidth);
                const HGDIOBJ oldBitmap = SelectObject(dc, section);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
                TextOutW(dc, x - left, y - top, wide.c_str(), length);
                GdiFlush();
                // GDI leaves the top byte of the pixels it touches undefined.
                for (int row = 0; row < boxHeight; ++row) {
                    const std::uint32_t* from = box + static_cast<std::ptrdiff_t>(row) * boxWidth;
                    std::uint32_t* to = pixels + static_cast<std::ptrdiff_t>(top + row) * width + left;
                    for (int column = 0; column < boxWidth; ++column) to[column] = from[column] & 0x00FFFFFFu;
                }
                SelectObject(dc, oldBitmap);
            }
            if (section) DeleteObject(section);
        }
    }
    SelectObject(dc, oldFont);
    if (handle) DeleteObject(handle);
    DeleteDC(dc);
    return static_cast<int>(extent.cx);
}

}  // namespace Platform
