// prism-wine-helper.exe: the Windows side of the end-to-end tests under Wine. It asks Windows
// what only Windows knows (child windows, topmost, cursor display count, message-box texts)
// and plays the screen-saver host of the preview mode. A console program: its lines go to
// the test script's standard output.
//
//   prism-wine-helper saver-window            left top width height topmost, of the visible
//                                             saver window; exit 1 when there is none
//   prism-wine-helper cursor-to X Y           puts the cursor there (Wine learns it too)
//   prism-wine-helper cursor                  "showing" or "hidden" (the foreground's cursor)
//   prism-wine-helper message-box CAPTION     the texts of that message box; exit 1 if none
//   prism-wine-helper dismiss CAPTION         presses OK on that message box
//   prism-wine-helper preview SCR             the preview cases, "ok"/"not ok" lines;
//                                             exit code: the number of failed cases
//   prism-wine-helper preview-dpi SCR         the preview's DPI awareness against its host's,
//                                             the same way; 77 where there is none to match
//   prism-wine-helper preview-focus SCR       the preview in a focused dialog: who has the
//                                             focus, and where a typed key goes (the script
//                                             types "k" when it reads "ready for a key")
//   prism-wine-helper preview-once SCR MS     one preview in a host, run for MS milliseconds
//                                             and closed, the same way
//   prism-wine-helper settings-window         the settings dialog: its rectangles, its child
//                                             controls, focus and foreground; exit 1 if none
//   prism-wine-helper record-arguments FILE ARG...
//                                             appends each ARG, one a line, to FILE: the
//                                             browser the shell starts in the test prefix
//   prism-wine-helper popups                  the dialog process's other visible top-level
//                                             windows (the hint) and their extended styles
//   prism-wine-helper close-box               the screen point in the middle of the dialog's
//                                             close box
//   prism-wine-helper cursor-handle           the handle of the cursor shown now, in hex
//   prism-wine-helper screen-dpi              "system N monitor M": the pixels per inch a DPI
//                                             aware program sees (the system's, and the
//                                             primary monitor's; 0 where it cannot ask)
//   prism-wine-helper glyphs TEXT             "missing N face NAME": the face the system gives
//                                             the dialog's font and how many characters of
//                                             TEXT it has no glyph for
//   prism-wine-helper set-value KEY NAME TYPE HEX
//                                             stores exactly those bytes (hex, may be empty)
//                                             under HKCU\KEY; TYPE as `reg` names it
//   prism-wine-helper deny-write KEY          makes HKCU\KEY readable but not writable;
//                                             exit 1 unless a program now finds it so
#include "WineHelper.h"

using namespace WineHelper;

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"saver-window") return SaverWindow();
    if (command == L"cursor") return Cursor();
    if (command == L"cursor-to" && argc > 3) return SetCursorPos(_wtoi(argv[2]), _wtoi(argv[3])) ? 0 : 1;
    if (command == L"message-box" && argc > 2) return MessageBoxTexts(argv[2]);
    if (command == L"dismiss" && argc > 2) return Dismiss(argv[2]);
    if (command == L"preview" && argc > 2) return RunPreviewCases(argv[2]);
    if (command == L"preview-dpi" && argc > 2) return RunPreviewDpiCases(argv[2]);
    if (command == L"preview-focus" && argc > 2) return RunPreviewFocusCases(argv[2]);
    if (command == L"preview-once" && argc > 3) return RunOnePreview(argv[2], static_cast<DWORD>(_wtoi(argv[3])));
    if (command == L"settings-window") return SettingsWindow();
    if (command == L"record-arguments" && argc > 2) return RecordArguments(argv[2], argc - 3, argv + 3);
    if (command == L"popups") return Popups();
    if (command == L"close-box") return CloseBox();
    if (command == L"cursor-handle") return CursorHandle();
    if (command == L"glyphs" && argc > 2) return Glyphs(argv[2]);
    if (command == L"screen-dpi") return ScreenDpi();
    if (command == L"set-value" && argc > 5) return SetRawValue(argv[2], argv[3], argv[4], argv[5]);
    if (command == L"deny-write" && argc > 2) return DenyWrite(argv[2]);
    std::fputs("usage: prism-wine-helper saver-window | cursor | cursor-to X Y | message-box CAPTION |"
               " dismiss CAPTION | preview SCR | preview-dpi SCR | preview-focus SCR | settings-window | record-arguments FILE ARG... | popups | close-box |"
               " cursor-handle | glyphs TEXT | screen-dpi | preview-once SCR MS | set-value KEY NAME TYPE HEX |"
               " deny-write KEY\n", stderr);
    return 2;
}
