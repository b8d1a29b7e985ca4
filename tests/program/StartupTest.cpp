// Start-up: the switch picks the mode, each mode makes the right window (or none), and every
// path exits with 0.
#include "ProgramFixture.h"

namespace {

// Each value stands for one set of checks in SwitchSelectsTheMode, so a new mode needs a case
// there as well as rows in the list below.
enum class Outcome { Saver, Settings, Password };

struct ModeCase {
    const char* arguments;
    Outcome outcome;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << '"' << c.arguments << '"'; }

class ModeTest : public ProgramTest, public ::testing::WithParamInterface<ModeCase> {};

// The look is scheduled before Run, because the forms are there to be seen only while the run
// lasts. Both flags start false, so a run that makes no form leaves them that way.
TEST_P(ModeTest, SwitchSelectsTheMode) {
    const ModeCase& c = GetParam();
    bool sawSaver = false, sawSettings = false;
    // Look at the run's form while it lives, then close it from outside.
    Headless::CallAt(At(200), [&] {
        sawSaver = SaverForm != nullptr;
        sawSettings = SetteiForm != nullptr;
        Headless::MessageAt(Headless::Now(), MainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run(c.arguments), 0);
    switch (c.outcome) {
        case Outcome::Saver:
            EXPECT_TRUE(sawSaver);
            EXPECT_FALSE(sawSettings);
            EXPECT_TRUE(Boxes().empty());
            break;
        case Outcome::Settings:
            EXPECT_TRUE(sawSettings);
            EXPECT_FALSE(sawSaver);
            EXPECT_TRUE(Boxes().empty());
            break;
        case Outcome::Password:
            EXPECT_TRUE(Headless::OwnWindows().empty());
            // Comparing whole vectors demands exactly one box. The check does not end the test, so
            // at(0) below throws if no box was shown.
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Prism Chorus|Password not supported"});
            EXPECT_EQ(Headless::MessageBoxes().at(0).flags, MB_OK);
            break;
    }
    EXPECT_FALSE(Headless::TimedOut());
}

// The first letter after a slash or dash decides, in either case, and what follows is ignored:
// "/Saver" acts as "/s". No switch, a bare "s" or "/", and the unknown "/x" all lead to the
// settings.
INSTANTIATE_TEST_SUITE_P(Switches, ModeTest,
                         ::testing::Values(ModeCase{"/s", Outcome::Saver}, ModeCase{"-s", Outcome::Saver},
                                           ModeCase{"/S", Outcome::Saver}, ModeCase{"/Saver", Outcome::Saver},
                                           ModeCase{"-S", Outcome::Saver}, ModeCase{"/c", Outcome::Settings},
                                           ModeCase{"-C", Outcome::Settings}, ModeCase{"/c:1234", Outcome::Settings},
                                           ModeCase{"", Outcome::Settings}, ModeCase{"s", Outcome::Settings},
                                           ModeCase{"/", Outcome::Settings}, ModeCase{"/x", Outcome::Settings},
                                           ModeCase{"/a", Outcome::Password}, ModeCase{"-A 1234", Outcome::Password}));

}  // namespace
