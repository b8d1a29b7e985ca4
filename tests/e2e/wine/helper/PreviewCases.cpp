// The preview as the display applet meets it: the child window in the host, one preview at a
// time, input that never ends it, the system's request to start a saver, and the ways it ends.
#include "WineHelper.h"

#include <cwchar>

namespace WineHelper {

int RunPreviewCases(const std::wstring& scr) {
    Cases cases;
    const wchar_t* exeName = wcsrchr(scr.c_str(), L'\\') ? wcsrchr(scr.c_str(), L'\\') + 1 : scr.c_str();

    // 1. The preview becomes the host's child at 0,0 with the host's outer size.
    HWND host = CreateHost(40, 40);
    Saver first;
    first.Start(scr, host);
    HWND child = WaitForChild(host, 15000);
    cases.Check(child != nullptr, "the preview creates a child window of the host");
    if (!child) return cases.Failures + 1;
    RECT expected = {0, 0, HostWidth, HostHeight};
    RECT rect = {};
    PumpUntil(5000, [&] { rect = RectInParent(child, host); return EqualRect(&rect, &expected) != FALSE; });
    cases.Check(EqualRect(&rect, &expected) != FALSE, "the preview lies at 0,0 with the host's size",
                Describe(rect));
    DWORD owner = 0;
    GetWindowThreadProcessId(child, &owner);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    cases.Check(owner == first.Info.dwProcessId && (style & WS_CHILD) && !(style & WS_POPUP) &&
                    ClassOf(child) == SaverClass,
                "the child is the saver's own WS_CHILD window");
    // What the preview draws is not checked here: Wine shows no drawing of a child window
    // that belongs to another process (it has no X window of its own, and the host's window
    // surface lives in the host process). The headless program tests cover the drawing.
    PumpUntil(500);

    // 2. A second preview start ends at once with 0 and adds no window.
    {
        Saver second;
        second.Start(scr, host);
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = second.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0 && ChildrenOf(host).size() == 1,
                    "a second preview exits at once with 0", Ended(ended, exitCode, tookMs));
    }

    // 3. Input never ends a preview.
    PostMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(150, 110));
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessageW(child, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(child, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    PumpUntil(1000);
    cases.Check(first.Running(), "mouse and keys leave the preview running");

    // 4. The system's request to start a screen saver gets 0 and starts nothing.
    DWORD_PTR result = 1;
    const bool answered = SendMessageTimeoutW(child, WM_SYSCOMMAND, SC_SCREENSAVE, 0, SMTO_NORMAL,
                                              5000, &result) != 0;
    PumpUntil(1500);
    const int savers = CountProcesses(exeName);
    cases.Check(answered && result == 0 && savers == 1 && first.Running(),
                "SC_SCREENSAVE is answered 0 and starts no saver",
                "result " + std::to_string(result) + ", " + std::to_string(savers) + " saver process(es)");

    // 5. A close request ends the preview with 0.
    PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = first.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "WM_CLOSE ends the preview with 0", Ended(ended, exitCode, tookMs));
    }
    DestroyWindow(host);

    // 6. The host destroying its window ends the preview within a second.
    host = CreateHost(40, 40);
    Saver orphan;
    orphan.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(1000);
    cases.Check(child && orphan.Running(), "a preview starts again once the last one has ended");
    DestroyWindow(host);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = orphan.WaitForExit(1000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "destroying the host ends the preview within a second",
                    Ended(ended, exitCode, tookMs));
    }

    // 7. ... and frees the preview lock: the next preview runs.
    host = CreateHost(40, 40);
    Saver next;
    next.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(500);
    cases.Check(child && next.Running(), "a new preview starts after the host went away");
    if (child) PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = next.WaitForExit(5000, exitCode, tookMs);
        cases.Check(ended && exitCode == 0, "that preview too ends with 0", Ended(ended, exitCode, tookMs));
    }
    DestroyWindow(host);

    // 8. A child that cannot be made ends the preview at once and silently (no error box that
    // nobody would see, holding the preview lock) ...
    host = CreateHost(40, 40, true);
    {
        Saver refused;
        refused.Start(scr, host);
        DWORD exitCode = 1, tookMs = 0;
        const bool ended = refused.WaitForExit(5000, exitCode, tookMs);
        std::string detail = Ended(ended, exitCode, tookMs);
        if (!ended) {
            // What the stuck preview left, for whoever looks into it.
            int windows = 0;
            for (HWND window : TopLevelWindows()) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == refused.Info.dwProcessId) ++windows;
            }
            detail += "; host " + std::string(IsWindow(host) ? "still there" : "gone") + ", " +
                      std::to_string(windows) + " top-level window(s) of the preview";
        }
        cases.Check(ended && exitCode == 0 && !IsWindow(host), "a preview whose child cannot be made ends with 0",
                    detail);
    }

    // 9. ... and the next preview runs.
    host = CreateHost(40, 40);
    Saver after;
    after.Start(scr, host);
    child = WaitForChild(host, 15000);
    PumpUntil(500);
    cases.Check(child && after.Running(), "a new preview starts after one whose child could not be made");
    if (child) PostMessageW(child, WM_CLOSE, 0, 0);
    {
        DWORD exitCode = 1, tookMs = 0;
        after.WaitForExit(5000, exitCode, tookMs);
    }
    DestroyWindow(host);
    return cases.Done();
}

}  // namespace WineHelper
