// Form layouts: the parser's values, its faults and the reader's, each naming its line, and
// every layout and picture the program carries loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Layout.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "platform/Platform.h"

namespace {

// Layout text becomes a tree of LayoutObject with typed values through ParseLayout, and ReadLayout
// applies such a text to a form. The fault tests share one path: FaultOf runs an action and turns
// a thrown Exception into its message, and the test looks in it for the "line N:" that LineOf
// builds. Tables supply the texts and the expected lines, and TTestForm supplies the handlers and
// the field that the reader's cases name. The last test goes through the program's own resources.
TEST(LayoutParseTest, ReadsObjectsPropertiesAndValues) {
    const LayoutObject root = ParseLayout(
        "# a comment\n"
        "object Form1: TForm1\n"
        "  Caption = 'It''s ＭＳ'\n"
        "  Left = -12\n"
        "  Color = $7F7777FF\n"
        "  Font.Name = 'x'\n"
        "  BorderStyle = bsNone\n"
        "  object List1: TImageList\n"
        "    Items = ('one' 'two words')\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(root.Name, "Form1");
    EXPECT_EQ(root.ClassName, "TForm1");
    // Only the form's own properties count; Items belongs to the child List1. The test has to stop
    // here on a wrong count, as the lines below index into the list.
    ASSERT_EQ(root.Properties.size(), 5u);
    // Two quotes inside a quoted text stand for one.
    EXPECT_EQ(root.Properties[0].second.Text(), "It's ＭＳ");
    EXPECT_EQ(root.Properties[1].second.Integer(), -12);
    EXPECT_EQ(static_cast<std::uint32_t>(root.Properties[2].second.Integer()), 0x7F7777FFu);
    // A dotted name stays one flat key; the parser makes no Font object of it.
    EXPECT_EQ(root.Properties[3].first, "Font.Name");
    EXPECT_EQ(root.Properties[4].second.Identifier(), "bsNone");
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Properties[0].second.items, (std::vector<std::string>{"one", "two words"}));
}

struct FaultCase {
    const char* text;
    int line;  // the line the fault must name
};

// Printing the text as a std::string escapes its newlines, so a layout of several lines stays on
// one line in the test output.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

// The fault's message, or "accepted" when there was none.
template <class Action> std::string FaultOf(Action action) {
    // Only the framework's Exception is turned into text; anything else thrown leaves this
    // function and fails the test.
    try {
        action();
    } catch (const Exception& e) {
        return e.Message;
    }
    // This holds no "line N:", so a faulty text that is accepted fails the test that expected a
    // fault.
    return "accepted";
}

std::string LineOf(int line) { return "line " + std::to_string(line) + ":"; }

class LayoutFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LayoutFaultTest, IsRefusedWithItsLine) {
    // GetParam is static, so the lambda needs no capture.
    const std::string message = FaultOf([] { ParseLayout(GetParam().text); });
    EXPECT_NE(message.find(LineOf(GetParam().line)), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutFaultTest,
    ::testing::Values(FaultCase{"", 1}, FaultCase{"object A: TA\n", 2}, FaultCase{"end\n", 1},
                      FaultCase{"Left = 1\n", 1}, FaultCase{"object A TA\nend\n", 1},
                      FaultCase{"object A: TA\n  Left\nend\n", 2},
                      FaultCase{"object A: TA\n  Caption = 'open\nend\n", 2},
                      FaultCase{"object A: TA\n  Left = 12x\nend\n", 2},
                      FaultCase{"object A: TA\n  Left = 99999999999\nend\n", 2},
                      FaultCase{"object A: TA\n  Items = ('a' b)\nend\n", 2},
                      FaultCase{"object A: TA\nend\nobject B: TB\nend\n", 3},
                      FaultCase{"object A: TA\n  Color = $\nend\n", 2},
                      FaultCase{"object A: TA\n  1x = 2\nend\n", 2},
                      // Comments and blank lines count.
                      FaultCase{"# a comment\n\nobject A: TA\n  Left =\nend\n", 4},
                      FaultCase{"object A: TA\n  object B: TB\n  end\nend\nend\n", 5},
                      FaultCase{"object A: TA\n  Items = ('a'\nend\n", 2},
                      // The words of the format itself are no property names, with a blank or without.
                      FaultCase{"object A: TA\n  object= 81\nend\n", 2},
                      FaultCase{"object A: TA\n  end = 1\nend\n", 2}));

// A value of the wrong kind is a fault on the value's own line.
struct KindCase {
    const char* name;
    const char* value;
    // Calls the one accessor that must refuse the value; what it would return does not matter.
    std::function<void(const LayoutValue&)> read;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class LayoutValueKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LayoutValueKindTest, NamesTheValuesLine) {
    const LayoutObject root =
        ParseLayout(std::string("object A: TA\n  Left = 1\n\n  Value = ") + GetParam().value + "\nend\n");
    // Index 1 is Value, after Left. The reference points into root, which must outlive it.
    const LayoutValue& value = root.Properties.at(1).second;
    const std::string message = FaultOf([&] { GetParam().read(value); });
    EXPECT_NE(message.find(LineOf(4)), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LayoutValueKindTest,
    ::testing::Values(KindCase{"IntegerOfText", "'12'", [](const LayoutValue& v) { v.Integer(); }},
                      KindCase{"IntegerOfName", "Twelve", [](const LayoutValue& v) { v.Integer(); }},
                      KindCase{"BooleanOfNumber", "1", [](const LayoutValue& v) { v.Boolean(); }},
                      KindCase{"BooleanOfOtherName", "Yes", [](const LayoutValue& v) { v.Boolean(); }},
                      KindCase{"TextOfName", "bsNone", [](const LayoutValue& v) { v.Text(); }},
                      KindCase{"NameOfText", "'bsNone'", [](const LayoutValue& v) { v.Identifier(); }},
                      KindCase{"NameOfList", "('a')", [](const LayoutValue& v) { v.Identifier(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A form with a handler of each of two kinds and one published field, for the reader.
class TTestForm : public TForm {
public:
    // The reader finds handlers and fields by the names published here, so a name in a layout that
    // is not published is a fault. The two handlers differ in their parameters so that one can be
    // offered to the wrong event.
    TTestForm() : TForm(nullptr, "TestForm") {
        Publish("FormClick", &TTestForm::FormClick);
        Publish("FormKeyDown", &TTestForm::FormKeyDown);
        PublishField("Image1", Image1);
    }
    void FormClick(TObject*) {}
    void FormKeyDown(TObject*, std::uint16_t&, TShiftState) {}
    // The field's type is what the FieldOfAnotherClass case runs against: a layout that makes
    // Image1 a TLabel is refused.
    TImage* Image1 = nullptr;
};

struct ReaderCase {
    const char* name;
    const char* body;  // the lines inside "object TestForm: TTestForm", which is line 1
    int line;
    const char* says;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class FormReaderFaultTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FormReaderFaultTest, NamesTheLineAndTheFault) {
    // Each case gets a form of its own, so a layout that stopped halfway leaves nothing behind for
    // the next.
    TTestForm form;
    const std::string text = std::string("object TestForm: TTestForm\n") + GetParam().body + "end\n";
    const std::string message = FaultOf([&] { ReadLayout(form, text, "TestForm.layout"); });
    EXPECT_NE(message.find(LineOf(GetParam().line)), std::string::npos) << message;
    // The wording is checked as well as the line, so a different fault on the right line does not
    // pass.
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FormReaderFaultTest,
    ::testing::Values(
        ReaderCase{"UnknownClass", "  Left = 1\n  object Button1: TButton\n  end\n", 3, "unknown class TButton"},
        ReaderCase{"UnknownFormProperty", "  Colour = clBlack\n", 2, "TestForm has no property Colour"},
        ReaderCase{"UnknownControlProperty", "  object Label1: TLabel\n    Text = 'a'\n  end\n", 3,
                   "Label1 has no property Text"},
        ReaderCase{"UnknownListProperty", "  object List1: TImageList\n    Left = 1\n  end\n", 3,
                   "List1 has no property Left"},
        ReaderCase{"UnknownColour", "  Color = clPink\n", 2, "unknown colour clPink"},
        ReaderCase{"UnknownFontColour", "  object Label1: TLabel\n    Font.Color = clPink\n  end\n", 3,
                   "unknown colour clPink"},
        ReaderCase{"UnknownCharset", "  Font.Charset = KLINGON_CHARSET\n", 2, "unknown character set"},
        ReaderCase{"UnknownBorderStyle", "  BorderStyle = bsRound\n", 2, "unknown border style bsRound"},
        ReaderCase{"UnknownPosition", "  Position = poAnywhere\n", 2, "unknown position poAnywhere"},
        ReaderCase{"UnknownCursor", "  object Label1: TLabel\n    Cursor = crHourGlass\n  end\n", 3,
                   "unknown cursor crHourGlass"},
        ReaderCase{"ValueOfTheWrongKind", "  Left = 'ten'\n", 2, "a number was expected"},
        ReaderCase{"VisibleForm", "  Visible = True\n", 2, "shown by the application"},
        ReaderCase{"TwoColumns", "  object RadioGroup1: TRadioGroup\n    Columns = 2\n  end\n", 3, "one column"},
        ReaderCase{"MissingHandler", "  OnClick = FormDoubleClick\n", 2, "no handler FormDoubleClick"},
        ReaderCase{"HandlerOfTheWrongKind", "  OnClick = FormKeyDown\n", 2, "wrong kind for OnClick"},
        ReaderCase{"EventAControlLacks", "  object Label1: TLabel\n    OnKeyDown = FormKeyDown\n  end\n", 3,
                   "Label1 has no event OnKeyDown"},
        ReaderCase{"FieldOfAnotherClass", "  Left = 1\n\n  object Image1: TLabel\n  end\n", 4,
                   "Image1 is not a TLabel"},
        ReaderCase{"MissingPicture", "  object Image1: TImage\n    Picture = 'nothing.bmp'\n  end\n", 3,
                   "nothing.bmp not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// This plain test may share the suite's name because gtest lists the parameterized cases under
// Faults/FormReaderFaultTest.
TEST(FormReaderFaultTest, ALayoutOfAnotherFormNamesItsFirstLine) {
    TTestForm form;
    const std::string message =
        FaultOf([&] { ReadLayout(form, "# another form\nobject OtherForm: TTestForm\nend\n", "TestForm.layout"); });
    EXPECT_NE(message.find(LineOf(2)), std::string::npos) << message;
    EXPECT_NE(message.find("TestForm.layout describes OtherForm"), std::string::npos) << message;
}

TEST(ResourceTest, EveryLayoutParsesAndEveryPictureLoads) {
    for (const char* name : {"SaverForm.layout", "SetteiForm.layout"}) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(Platform::GetResource(name, data, size)) << name;
        // The text is built from pointer and size, so the resource needs no closing zero.
        const LayoutObject root = ParseLayout(std::string(reinterpret_cast<const char*>(data), size));
        // ReadLayout refuses a layout whose root has another name than the form, so the root and
        // the file name have to agree.
        EXPECT_EQ(root.Name + ".layout", name);
    }
    struct Picture { const char* name; int width, height; };
    // The sizes are fixed here: a picture redrawn at another size needs its row changed too.
    for (const Picture& p : {Picture{"quarter.bmp", 210, 60}, Picture{"eighth.bmp", 210, 60}, Picture{"pair.bmp", 315, 60},
                             Picture{"banner.bmp", 250, 50}, Picture{"badge.bmp", 88, 31}}) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(p.name);
        EXPECT_EQ(bitmap.GetWidth(), p.width) << p.name;
        EXPECT_EQ(bitmap.GetHeight(), p.height) << p.name;
    }
    TBitmap missing;
    // A missing picture must throw, not leave an empty bitmap that would go unnoticed.
    EXPECT_THROW(missing.LoadFromResourceName("nothing.bmp"), Exception);
}

}  // namespace
