// The program's modes: ProgramMain turns the screen-saver host's switch into a mode (saver,
// preview, settings dialog, password request), makes the run's one window and runs the message
// loop until it closes. Every path ends with 0. The process's main is the backend's.
#include <cstdint>
#include <string>

#include "Saver.h"
#include "Settei.h"
#include "framework/Application.h"
#include "framework/Forms.h"
#include "framework/Registry.h"
#include "framework/Startup.h"
#include "framework/SysUtils.h"
#include "framework/WinApi.h"

namespace {

// A Linux screen-saver host's settings page chooses the colours for one run: its switch
// follows the saver's (--cycle, --random). The setting is held for the run, never stored.
void HoldHostColours() {
    const std::string Choice = ParamStr(2);
    if (Choice != "--cycle" && Choice != "--random") return;
    TRegIniFile::FixInteger("Software\\Brightloom", "PrismChorus", "Color", Choice == "--cycle" ? 1 : 0);
}

void RunPreview() {
    // One preview at a time: a second start leaves silently.
    CreateMutex("PrsmChorus");
    if (GetLastError() == ERROR_ALREADY_EXISTS) return;
    ShowWindow(Application->Handle(), SW_HIDE);
    // The host names its window in signed 32-bit decimal; a handle widens by sign extension.
    PreviewParent = static_cast<HWND>(StrToInt(ParamStr(2)));
    // A handle that names no window leaves nothing to draw into.
    if (!IsWindow(PreviewParent)) return;
    ShowWindow(PreviewParent, SW_SHOW);
    TRect Host;
    GetWindowRect(PreviewParent, &Host);
    // A host that cannot hold our window (one that takes input only, or one that went away
    // after the check above) leaves nothing to draw into either. The preview then ends as a
    // lost host ends it: silently, so the lock is free for the host's next try at once. An
    // error box would tell nobody anything (a host makes previews as its user browses) and
    // would hold the lock for as long as it stayed open.
    try {
        Application->CreateForm(SaverForm);
    } catch (const EWindowCreateError&) {
        return;
    }
    // Sized only now, so everything built while creating took the design size.
    SaverForm->SetLeft(0);
    SaverForm->SetTop(0);
    SaverForm->SetWidth(Host.Right - Host.Left);
    SaverForm->SetHeight(Host.Bottom - Host.Top);
    Application->Run();
}

}  // namespace

int ProgramMain() {
    try {
        Application->Initialize();
        Application->SetTitle("Prism Chorus");
        const std::string Mode = FirstChars(AnsiUpperCase(ParamStr(1)), 2);
        if (Mode == "/C" || Mode == "-C") {
            Application->CreateForm(SetteiForm);
            Application->Run();
        } else if (Mode == "/S" || Mode == "-S") {
            HoldHostColours();
            Application->CreateForm(SaverForm);
            Application->Run();
        } else if (Mode == "/P" || Mode == "-P") {
            RunPreview();
        } else if (Mode == "/A" || Mode == "-A") {
            ShowMessage("Password not supported");
        } else {
            Application->CreateForm(SetteiForm);
            Application->Run();
        }
    } catch (const Exception& E) {
        Application->ShowException(E);
    }
    return 0;
}
