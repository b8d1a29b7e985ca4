// The Linux command line: which command lines a screen-saver host's switches turn into the
// full-screen saver in the host's window, which ones go to the program as they are, and which
// ones are refused with a message. Needs only the Linux argument translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/hosts/HostArguments.h"

namespace {

using HostArguments::Action;
using HostArguments::Colours;
using Strings = std::vector<std::string>;

// One row holds a command line and what Translate must make of it. Rows fill the members by
// position, so reordering the members means editing the whole table. Which members are checked
// depends on Do.
struct Case {
    // Becomes the last part of the test's name, so googletest wants it unique in the table and
    // made of letters, digits and underscores.
    const char* Name;
    Strings Argv;
    // Null and empty both lead --root to window 0. Without --root the value has no effect:
    // SaverSwitch sets 0x2a and still expects Window 0.
    const char* Environment;  // $XSCREENSAVER_WINDOW, nullptr when unset
    Action Do;
    Strings Arguments;        // for Program: what ParamStr then reads
    // 0 means the root window, and it is also expected of a run that is not hosted, so Hosted is
    // needed to tell the two apart.
    unsigned long Window;     // for a hosted run
    Colours Colour;
    // Searched for inside the message. An empty string is found in any text, so a Fail row needs
    // real words here.
    const char* Error;        // for Fail: a part of the message
};
// Lets googletest print a failing row by name. It must stay in the same namespace as Case to be
// found.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.Name; }

// What a hosted run hands on: the host's switches are gone and /s stands in their place. The table
// below copies this value while globals are initialised in order of definition, so it has to come
// first.
const Strings Saver = {"prism-chorus", "/s"};
constexpr Action Program = Action::Program, Fail = Action::Fail;
constexpr Colours Stored = Colours::Stored;

// Without a host switch, unknown arguments pass through (--fps alone); with one they are refused
// (--root --fps). The hex and decimal root rows name the same window, as 0x1e00007 is 31457287.
// Ids run from 1 to 0x1fffffff: 0 and 0x20000000 are both refused, and the twenty-digit row is too
// big even for 64 bits. In messages a control character is expected as a backslash, x and two
// upper-case hex digits, so a newline shows as the four characters \x0A.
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

// Rows are checked as far as their action has meaning: a refusal by its message, a program run by
// all its results, and the remaining actions by Do alone.
TEST_P(Translation, GivesTheRunTheHostAskedFor) {
    const Case& c = GetParam();
    // The variable's value goes in as an argument, so a row needs no change to the test process's
    // own environment.
    const HostArguments::Invocation run = HostArguments::Translate(c.Argv, c.Environment);
    // Stops the test on a mismatch, because the branches below choose their checks by the expected
    // action. The message printed tells why a line was refused unexpectedly.
    ASSERT_EQ(run.Do, c.Do) << run.Error;
    if (c.Do == Fail) {
        EXPECT_NE(run.Error.find(c.Error), std::string::npos) << "message: " << run.Error;
        // A refused line must not be marked as hosted, even when it contained a valid host switch
        // such as --root.
        EXPECT_FALSE(run.Hosted);
        return;
    }
    if (c.Do != Program) return;
    EXPECT_EQ(run.Arguments, c.Arguments);
    // The table has no column for this. Arguments equal to Saver that were not typed that way must
    // come from a host switch: --root gives true, a typed /s gives false because Argv is already
    // Saver, and --fps gives false because its arguments differ.
    const bool hosted = c.Arguments == Saver && c.Argv != Saver;
    EXPECT_EQ(run.Hosted, hosted);
    // Checked for runs without a host too, where the window must stay 0 and the colour Stored; so
    // --cycle alone is passed on but not acted on here.
    EXPECT_EQ(run.Window, c.Window);
    EXPECT_EQ(run.Colour, c.Colour);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Translation, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// Looks for each switch as plain text, so the help can be reworded freely while the switches stay
// spelled out. A new switch needs adding to this list by hand.
TEST(Usage, NamesEveryHostSwitch) {
    const std::string usage = HostArguments::Usage();
    for (const char* name : {"--root", "--window-id", "--cycle", "--random", "--help", "--version", "/s", "/c", "/p",
                             "--backend", "--output", "--add-to-xscreensaver", "--idle", "--autostart"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// An idle time as a person writes it, and as the program writes it back.
struct DurationCase {
    const char* Text;
    bool Valid;
    unsigned Seconds;
    // Whole minutes are written in minutes and anything else in seconds: 120 gives 2m, 90 gives
    // 90s. Minutes are the largest unit, so a full day is 1440m.
    const char* Shortest;
};
std::ostream& operator<<(std::ostream& out, const DurationCase& c) { return out << "'" << c.Text << "'"; }

// A bare number counts minutes, so 10 is 600 seconds. The range is one second to one day in either
// unit: 1440 and 86400s pass, 1441 and 86401s do not. Leading zeros are accepted, but signs,
// spaces, fractions, other units and an upper-case M are not. 4294967296s is one more than a
// 32-bit unsigned can hold.
const DurationCase Durations[] = {
    {"10", true, 600, "10m"},        {"10m", true, 600, "10m"},       {"90s", true, 90, "90s"},
    {"120s", true, 120, "2m"},       {"1s", true, 1, "1s"},           {"1", true, 60, "1m"},
    {"007m", true, 420, "7m"},       {"1440", true, 86400, "1440m"},  {"86400s", true, 86400, "1440m"},
    {"1441", false, 0, ""},          {"86401s", false, 0, ""},        {"0", false, 0, ""},
    {"0s", false, 0, ""},            {"", false, 0, ""},              {"m", false, 0, ""},
    {"10h", false, 0, ""},           {"10 m", false, 0, ""},          {" 10", false, 0, ""},
    {"-5", false, 0, ""},            {"+5", false, 0, ""},            {"1.5m", false, 0, ""},
    {"10M", false, 0, ""},           {"10ms", false, 0, ""},          {"99999999999999999999", false, 0, ""},
    {"4294967296s", false, 0, ""},
};

class Duration : public testing::TestWithParam<DurationCase> {};

TEST_P(Duration, IsReadAsMinutesOrWithItsUnit) {
    const DurationCase& c = GetParam();
    // A marker that no row expects as its result, so a refused text that still wrote to the output
    // shows up.
    unsigned seconds = 12345;
    ASSERT_EQ(HostArguments::ParseDuration(c.Text, seconds), c.Valid);
    if (!c.Valid) {
        EXPECT_EQ(seconds, 12345u) << "a refused time changed the result";
        return;
    }
    EXPECT_EQ(seconds, c.Seconds);
    // The text depends on the seconds alone, so 10, 10m and 600 seconds share one form, 10m.
    EXPECT_EQ(HostArguments::DurationText(seconds), c.Shortest);
    // Starts at 0, which is no valid time, so a second reading that stored nothing fails the
    // comparison below.
    unsigned again = 0;
    EXPECT_TRUE(HostArguments::ParseDuration(HostArguments::DurationText(seconds), again));
    EXPECT_EQ(again, seconds) << "the shortest form reads back as another time";
}

// No name function here, as the texts hold spaces, signs and even nothing, which test names
// cannot. The tests are numbered instead, and the printed parameter shows the text.
INSTANTIATE_TEST_SUITE_P(Texts, Duration, testing::ValuesIn(Durations));

// --idle and --autostart as the first argument; the display switches anywhere stay with the run.
struct IdleCase {
    const char* Name;
    Strings Argv;
    Action Do;
    // 0 also for --autostart off and for a plain program run. Refused rows do not get this far.
    unsigned Seconds;
    // Tells a request to switch the entry off from a missing time, since both leave the seconds at
    // 0.
    bool Off;
    const char* Error;
};
std::ostream& operator<<(std::ostream& out, const IdleCase& c) { return out << c.Name; }

// Display switches do not count towards position: --output DP-1 may precede --idle, whereas /s
// before it makes the whole line a program run. The word off is understood after --autostart only,
// and anything left over after the time or off is refused.
const IdleCase IdleCases[] = {
    {"Idle", {"prism-chorus", "--idle", "10"}, Action::Idle, 600, false, ""},
    {"IdleSeconds", {"prism-chorus", "--idle", "90s"}, Action::Idle, 90, false, ""},
    {"IdleWithOutput", {"prism-chorus", "--output", "DP-1", "--idle", "5m"}, Action::Idle, 300, false, ""},
    {"IdleMissingTime", {"prism-chorus", "--idle"}, Fail, 0, false, "--idle needs an idle time"},
    {"IdleBadTime", {"prism-chorus", "--idle", "soon"}, Fail, 0, false, "'soon' is not an idle time"},
    {"IdleZero", {"prism-chorus", "--idle", "0"}, Fail, 0, false, "'0' is not an idle time"},
    {"IdleOff", {"prism-chorus", "--idle", "off"}, Fail, 0, false, "'off' is not an idle time"},
    {"IdleMore", {"prism-chorus", "--idle", "10", "/s"}, Fail, 0, false, "'/s' after --idle 10 is not understood"},
    {"IdleTimeWithEscape", {"prism-chorus", "--idle", "\x1b[2J"}, Fail, 0, false, "'\\x1B[2J' is not an idle time"},
    {"Autostart", {"prism-chorus", "--autostart", "10m"}, Action::Autostart, 600, false, ""},
    {"AutostartOff", {"prism-chorus", "--autostart", "off"}, Action::Autostart, 0, true, ""},
    {"AutostartMissing", {"prism-chorus", "--autostart"}, Fail, 0, false, "--autostart needs an idle time (10m, 90s) or off"},
    {"AutostartOffMore", {"prism-chorus", "--autostart", "off", "now"}, Fail, 0, false, "'now' after --autostart off"},
    {"IdleAfterASwitch", {"prism-chorus", "/s", "--idle", "10"}, Program, 0, false, ""},
};

class IdleSwitches : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleSwitches, AskForTheWatcherOrItsEntry) {
    const IdleCase& c = GetParam();
    // No row uses --root, so the window variable is left unset throughout.
    const HostArguments::Invocation run = HostArguments::Translate(c.Argv, nullptr);
    ASSERT_EQ(run.Do, c.Do) << run.Error;
    if (c.Do == Fail) {
        EXPECT_NE(run.Error.find(c.Error), std::string::npos) << "message: " << run.Error;
        return;
    }
    // The program row is checked here as well: its --idle 10 was not acted on, so the seconds must
    // still be 0.
    EXPECT_EQ(run.IdleSeconds, c.Seconds);
    EXPECT_EQ(run.AutostartOff, c.Off);
}

// A plain test that takes no row. It does not clash with the parameterised tests of the same name,
// because those are registered under the CommandLines prefix.
TEST(IdleSwitches, KeepTheDisplaySwitchesForTheSaver) {
    // Here the display switches follow the time, where other extra arguments such as /s are
    // refused.
    const HostArguments::Invocation run =
        HostArguments::Translate({"prism-chorus", "--idle", "2m", "--backend", "wayland", "--output", "HDMI-A-1"}, nullptr);
    ASSERT_EQ(run.Do, Action::Idle) << run.Error;
    EXPECT_EQ(run.Display, HostArguments::Backend::Wayland);
    EXPECT_EQ(run.Output, "HDMI-A-1");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, IdleSwitches, testing::ValuesIn(IdleCases),
                         [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.Name); });

}  // namespace
