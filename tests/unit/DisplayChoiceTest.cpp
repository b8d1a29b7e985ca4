// The display switches and the choice of display system: --backend and --output are taken out
// of the command line wherever they stand, and a run tries Wayland first only where the
// session offers it and the mode can run there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/DisplayChoice.h"

namespace {

using DisplayChoice::System;
using HostArguments::Backend;
using Strings = std::vector<std::string>;
using Systems = std::vector<System>;

// One command line and what Translate should make of it. Error picks the branch: with text there,
// the row expects a refusal and the test looks at nothing but the message; with "" it compares
// Arguments, Display and Output.
struct SwitchCase {
    const char* Name;
    Strings Argv;
    Strings Arguments;  // what the program reads; empty for a refusal
    // Backend::Any is the expected value when the command line has no --backend; refusal rows
    // carry it only as filler.
    Backend Display;
    const char* Output;
    // The test reads its first character, so a row that expects success holds "" here and not
    // nullptr.
    const char* Error;  // a part of the refusal's message
};
// Lets googletest print the row's name in a failure instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) { return out << c.Name; }

// The program's name stays first in Arguments, and a host's switch is translated as well: "--root"
// with --backend wayland leaves {"pc", "/s"}. In EscapeInValue the argument holds a real escape
// byte, while the message must spell it as the four characters \x1B, so the refusal cannot send a
// control sequence to the terminal.
const SwitchCase SwitchCases[] = {
    {"None", {"pc", "/s"}, {"pc", "/s"}, Backend::Any, "", ""},
    {"BackendFirst", {"pc", "--backend", "wayland", "/s"}, {"pc", "/s"}, Backend::Wayland, "", ""},
    {"BackendLast", {"pc", "/p", "12", "--backend", "x11"}, {"pc", "/p", "12"}, Backend::X11, "", ""},
    {"OutputBetween", {"pc", "/s", "--output", "HDMI-A-1"}, {"pc", "/s"}, Backend::Any, "HDMI-A-1", ""},
    {"Both", {"pc", "--output", "DP-2", "--backend", "wayland", "/s"}, {"pc", "/s"}, Backend::Wayland, "DP-2", ""},
    {"AloneOpensTheDialog", {"pc", "--backend", "x11"}, {"pc"}, Backend::X11, "", ""},
    {"WithAHost", {"pc", "--root", "--backend", "wayland"}, {"pc", "/s"}, Backend::Wayland, "", ""},
    {"LastBackendCounts", {"pc", "--backend", "x11", "--backend", "wayland", "/s"}, {"pc", "/s"}, Backend::Wayland, "", ""},
    {"UnknownBackend", {"pc", "--backend", "mir", "/s"}, {}, Backend::Any, "", "--backend takes x11 or wayland, not 'mir'"},
    {"BackendWithoutValue", {"pc", "/s", "--backend"}, {}, Backend::Any, "", "--backend needs x11 or wayland"},
    {"OutputWithoutValue", {"pc", "/s", "--output"}, {}, Backend::Any, "", "--output needs an output's name"},
    {"EscapeInValue", {"pc", "--backend", "\x1b[2J"}, {}, Backend::Any, "", "not '\\x1B[2J'"},
};

class DisplaySwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(DisplaySwitches, AreTakenOutOfTheProgramsArguments) {
    const SwitchCase& c = GetParam();
    // No XScreenSaver window is passed, so the result depends on the row's arguments alone.
    const HostArguments::Invocation run = HostArguments::Translate(c.Argv, nullptr);
    if (*c.Error) {
        ASSERT_EQ(run.Do, HostArguments::Action::Fail);
        // A substring search, so the message may have more text around the part the row names.
        EXPECT_NE(run.Error.find(c.Error), std::string::npos) << run.Error;
        return;
    }
    // Stops here on a refusal, printing its message, since the comparisons below mean something
    // only for a run of the program.
    ASSERT_EQ(run.Do, HostArguments::Action::Program) << run.Error;
    EXPECT_EQ(run.Arguments, c.Arguments);
    EXPECT_EQ(run.Display, c.Display);
    EXPECT_EQ(run.Output, c.Output);
}

// Name becomes part of the test's name, so googletest needs it unique within the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CommandLines, DisplaySwitches, testing::ValuesIn(SwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.Name); });

// One command line under one session. nullptr stands for a variable that is unset and "" for one
// set to nothing; EmptyWaylandDisplayIsUnset expects both to give the same answer.
struct ChoiceCase {
    const char* Name;
    Strings Argv;
    const char* WaylandDisplay;
    const char* WaylandSocket;
    const char* XScreensaverWindow;
    // The order counts: the first system is the one tried first.
    Systems Expected;
};
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << c.Name; }

// These vectors are built at run time, in the order they stand in the file, so they must stay
// above the table that copies them.
const Systems X11Only = {System::X11}, WaylandOnly = {System::Wayland},
              WaylandThenX11 = {System::Wayland, System::X11};

// For --root the handed socket decides: "3" with no X window gives Wayland alone, while
// "wayland-1" without a socket gives X11 alone. A --window-id gives X11 even beside a socket.
const ChoiceCase ChoiceCases[] = {
    // The saver goes native where the session is Wayland, and falls back to XWayland.
    {"SaverOnX11", {"pc", "/s"}, nullptr, nullptr, nullptr, X11Only},
    {"SaverOnWayland", {"pc", "/s"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"SaverAnySpelling", {"pc", "-Saver"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"EmptyWaylandDisplayIsUnset", {"pc", "/s"}, "", nullptr, nullptr, X11Only},
    {"SaverWithAHandedConnection", {"pc", "/s"}, nullptr, "5", nullptr, WaylandThenX11},
    // A preview draws into another program's X window; the dialog and its boxes go native.
    {"PreviewOnWayland", {"pc", "/p", "123"}, "wayland-1", nullptr, nullptr, X11Only},
    {"SettingsOnWayland", {"pc", "/c"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"NoSwitchOnWayland", {"pc"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"UnknownSwitchOnWayland", {"pc", "/x"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"PasswordOnWayland", {"pc", "/a"}, "wayland-1", nullptr, nullptr, WaylandThenX11},
    {"SettingsOnX11", {"pc", "/c"}, nullptr, nullptr, nullptr, X11Only},
    // swaylock-plugin hands over a connection and names no X window.
    {"RootUnderSwaylockPlugin", {"pc", "--root"}, nullptr, "3", nullptr, WaylandOnly},
    {"RootUnderXScreenSaver", {"pc", "--root"}, "wayland-1", nullptr, "0x1e00007", X11Only},
    {"WindowIdWithASocket", {"pc", "--window-id", "42"}, nullptr, "3", nullptr, X11Only},
    {"RootOnAWaylandDesktop", {"pc", "--root"}, "wayland-1", nullptr, nullptr, X11Only},
    // --backend allows one system only, whatever the session offers.
    {"ForcedX11", {"pc", "--backend", "x11", "/s"}, "wayland-1", nullptr, nullptr, X11Only},
    {"ForcedWayland", {"pc", "--backend", "wayland", "/s"}, nullptr, nullptr, nullptr, WaylandOnly},
    {"ForcedWaylandPreview", {"pc", "--backend", "wayland", "/p", "1"}, "wayland-1", nullptr, nullptr, WaylandOnly},
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, TriesTheSystemsInOrder) {
    const ChoiceCase& c = GetParam();
    // The window goes in twice, here for the translation of --root and below as part of the
    // session, so both steps see the same host.
    const HostArguments::Invocation run = HostArguments::Translate(c.Argv, c.XScreensaverWindow);
    ASSERT_EQ(run.Do, HostArguments::Action::Program) << run.Error;
    DisplayChoice::Session session;
    session.WaylandDisplay = c.WaylandDisplay;
    session.WaylandSocket = c.WaylandSocket;
    session.XScreensaverWindow = c.XScreensaverWindow;
    // Comparing whole vectors checks the order and also that no further system is offered, so
    // WaylandOnly fails if X11 follows as a fallback.
    EXPECT_EQ(DisplayChoice::Candidates(run, session), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Choice, testing::ValuesIn(ChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.Name); });

}  // namespace
