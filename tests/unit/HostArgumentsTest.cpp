// The Linux command line: which command lines a screen-saver host's switches turn into the
// full-screen saver in the host's window, which ones go to the program as they are, and which
// ones are refused with a message. Needs only the Linux argument translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/HostArguments.h"

namespace {

using HostArguments::Action;
using HostArguments::Colours;
using Strings = std::vector<std::string>;

struct Case {
    const char* Name;
    Strings Argv;
    const char* Environment;  // $XSCREENSAVER_WINDOW, nullptr when unset
    Action Do;
    Strings Arguments;        // for Program: what ParamStr then reads
    unsigned long Window;     // for a hosted run
    Colours Colour;
    const char* Error;        // for Fail: a part of the message
};
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.Name; }

const Strings Saver = {"prism-chorus", "/s"};
constexpr Action Program = Action::Program, Fail = Action::Fail;
constexpr Colours Stored = Colours::Stored;

const Case Cases[] = {
    // The Windows switches, and anything that is no host's, reach the program untouched.
    {"NoArgument", {"prism-chorus"}, nullptr, Program, {"prism-chorus"}, 0, Stored, ""},
    {"SaverSwitch", {"prism-chorus", "/s"}, "0x2a", Program, {"prism-chorus", "/s"}, 0, Stored, ""},
    {"QuotesStay", {"prism-chorus", "/p", "12\"34"}, nullptr, Program, {"prism-chorus", "/p", "12\"34"}, 0, Stored, ""},
    {"QuotedSwitchStays", {"prism-chorus", "\"/s\""}, nullptr, Program, {"prism-chorus", "\"/s\""}, 0, Stored, ""},
    {"UnknownSwitch", {"prism-chorus", "--fps"}, nullptr, Program, {"prism-chorus", "--fps"}, 0, Stored, ""},
    {"ColourAlone", {"prism-chorus", "--cycle"}, nullptr, Program, {"prism-chorus", "--cycle"}, 0, Stored, ""},
    {"HelpAfterASwitch", {"prism-chorus", "/s", "--help"}, nullptr, Program, {"prism-chorus", "/s", "--help"}, 0, Stored, ""},
    {"Help", {"prism-chorus", "--help"}, nullptr, Action::Help, {}, 0, Stored, ""},
    {"Version", {"prism-chorus", "--version"}, nullptr, Action::Version, {}, 0, Stored, ""},
    {"AddToXScreenSaver", {"prism-chorus", "--add-to-xscreensaver"}, nullptr, Action::AddToXScreenSaver, {}, 0, Stored, ""},
    {"AddToXScreenSaverWithMore", {"prism-chorus", "--add-to-xscreensaver", "x"}, nullptr, Fail, {}, 0, Stored,
     "--add-to-xscreensaver takes nothing after it"},
    {"AddToXScreenSaverAfterASwitch", {"prism-chorus", "/c", "--add-to-xscreensaver"}, nullptr, Program,
     {"prism-chorus", "/c", "--add-to-xscreensaver"}, 0, Stored, ""},

    // --root: the window that XScreenSaver names, in hex or decimal, else the root window.
    {"RootWithoutWindow", {"prism-chorus", "--root"}, nullptr, Program, Saver, 0, Stored, ""},
    {"RootEmptyWindow", {"prism-chorus", "-root"}, "", Program, Saver, 0, Stored, ""},
    {"RootHexWindow", {"prism-chorus", "--root"}, "0x1e00007", Program, Saver, 0x1e00007, Stored, ""},
    {"RootUpperHexWindow", {"prism-chorus", "-root"}, "0X1E00007", Program, Saver, 0x1e00007, Stored, ""},
    {"RootDecimalWindow", {"prism-chorus", "--root"}, "31457287", Program, Saver, 31457287, Stored, ""},
    {"RootBadWindow", {"prism-chorus", "--root"}, "window", Fail, {}, 0, Stored, "XSCREENSAVER_WINDOW ('window')"},

    // --window-id: the host's preview names its window.
    {"WindowIdHex", {"prism-chorus", "--window-id", "0x2a"}, nullptr, Program, Saver, 42, Stored, ""},
    {"WindowIdDecimal", {"prism-chorus", "-window-id", "42"}, nullptr, Program, Saver, 42, Stored, ""},
    {"LargestWindowId", {"prism-chorus", "--window-id", "0x1fffffff"}, nullptr, Program, Saver, 0x1fffffff, Stored, ""},
    {"WindowIdWinsOverRoot", {"prism-chorus", "--root", "--window-id", "42"}, "0x99", Program, Saver, 42, Stored, ""},
    {"WindowIdBeforeRoot", {"prism-chorus", "--window-id", "42", "--root"}, "0x99", Program, Saver, 42, Stored, ""},
    {"WindowIdMissing", {"prism-chorus", "--window-id"}, nullptr, Fail, {}, 0, Stored, "--window-id needs a window id"},
    {"WindowIdText", {"prism-chorus", "--window-id", "preview"}, nullptr, Fail, {}, 0, Stored, "'preview' is not a window id"},
    {"WindowIdHexWithoutDigits", {"prism-chorus", "--window-id", "0x"}, nullptr, Fail, {}, 0, Stored, "'0x' is not a window id"},
    {"WindowIdTrailingText", {"prism-chorus", "--window-id", "12x"}, nullptr, Fail, {}, 0, Stored, "'12x' is not a window id"},
    {"WindowIdBadHexDigit", {"prism-chorus", "--window-id", "0x1g"}, nullptr, Fail, {}, 0, Stored, "'0x1g' is not a window id"},
    {"WindowIdNegative", {"prism-chorus", "--window-id", "-5"}, nullptr, Fail, {}, 0, Stored, "'-5' is not a window id"},
    {"WindowIdZero", {"prism-chorus", "--window-id", "0"}, nullptr, Fail, {}, 0, Stored, "'0' is not a window id"},
    {"WindowIdEmpty", {"prism-chorus", "--window-id", ""}, nullptr, Fail, {}, 0, Stored, "'' is not a window id"},
    {"WindowIdTooLarge", {"prism-chorus", "--window-id", "0x20000000"}, nullptr, Fail, {}, 0, Stored, "'0x20000000' is not"},
    {"WindowIdFarTooLarge", {"prism-chorus", "--window-id", "99999999999999999999"}, nullptr, Fail, {}, 0, Stored, "is not a window id"},

    // The colour choice of the host's settings page, for this run; the last one counts.
    {"Cycle", {"prism-chorus", "--root", "--cycle"}, nullptr, Program, Saver, 0, Colours::Cycle, ""},
    {"Random", {"prism-chorus", "--random", "--window-id", "7"}, nullptr, Program, Saver, 7, Colours::Random, ""},
    {"LastColourCounts", {"prism-chorus", "--root", "--random", "--cycle"}, nullptr, Program, Saver, 0, Colours::Cycle, ""},

    // A host's command line is understood whole or refused: never a dialog on its screen.
    {"HostedUnknownSwitch", {"prism-chorus", "--root", "--fps"}, nullptr, Fail, {}, 0, Stored, "unknown argument '--fps'"},
    {"HostedWindowsSwitch", {"prism-chorus", "/s", "--root"}, nullptr, Fail, {}, 0, Stored, "unknown argument '/s'"},
    // Outside text in a message never breaks its line nor reaches a terminal as an escape.
    {"UnknownWithNewline", {"prism-chorus", "--root", "a\nb"}, nullptr, Fail, {}, 0, Stored, "unknown argument 'a\\x0Ab'"},
    {"WindowIdWithEscape", {"prism-chorus", "--window-id", "\x1b[2J"}, nullptr, Fail, {}, 0, Stored, "'\\x1B[2J' is not"},
    {"EnvironmentWithTab", {"prism-chorus", "--root"}, "0x1\t", Fail, {}, 0, Stored, "('0x1\\x09') is not"},
    {"HostedHelp", {"prism-chorus", "--root", "--help"}, nullptr, Action::Help, {}, 0, Stored, ""},
    {"HostedVersion", {"prism-chorus", "--window-id", "42", "--version"}, nullptr, Action::Version, {}, 0, Stored, ""},
};

class Translation : public testing::TestWithParam<Case> {};

TEST_P(Translation, GivesTheRunTheHostAskedFor) {
    const Case& c = GetParam();
    const HostArguments::Invocation run = HostArguments::Translate(c.Argv, c.Environment);
    ASSERT_EQ(run.Do, c.Do) << run.Error;
    if (c.Do == Fail) {
        EXPECT_NE(run.Error.find(c.Error), std::string::npos) << "message: " << run.Error;
        EXPECT_FALSE(run.Hosted);
        return;
    }
    if (c.Do != Program) return;
    EXPECT_EQ(run.Arguments, c.Arguments);
    const bool hosted = c.Arguments == Saver && c.Argv != Saver;
    EXPECT_EQ(run.Hosted, hosted);
    EXPECT_EQ(run.Window, c.Window);
    EXPECT_EQ(run.Colour, c.Colour);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Translation, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(Usage, NamesEveryHostSwitch) {
    const std::string usage = HostArguments::Usage();
    for (const char* name : {"--root", "--window-id", "--cycle", "--random", "--help", "--version", "/s", "/c", "/p",
                             "--backend", "--output", "--add-to-xscreensaver"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
