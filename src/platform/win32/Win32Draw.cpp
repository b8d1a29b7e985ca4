// Pixels to the screen and text into pixels. The framework composes every picture in memory
// (32-bit 0x00RRGGBB, top-down); GDI only presents it and draws the text of the dialog.
#include "platform/Platform.h"

#include "Win32Unicode.h"

#include <windows.h>

#include <algorithm>

namespace {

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

namespace Platform {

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

int RenderText(std::uint32_t* pixels, int width, int height, const Font& font,
               std::uint32_t color, int x, int y, const std::string& text) {
    const std::wstring wide = Win32::Widen(text);
    const int length = static_cast<int>(wide.size());
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    const HFONT handle = CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, Win32::Widen(font.Name).c_str());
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
