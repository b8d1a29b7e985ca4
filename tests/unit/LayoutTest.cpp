// Form layouts: the parser's values and faults, and every layout and picture the program
// carries loads.
#include <gtest/gtest.h>

#include "framework/Graphics.h"
#include "framework/Layout.h"
#include "framework/SysUtils.h"
#include "platform/Platform.h"

namespace {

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
    ASSERT_EQ(root.Properties.size(), 5u);
    EXPECT_EQ(root.Properties[0].second.Text(), "It's ＭＳ");
    EXPECT_EQ(root.Properties[1].second.Integer(), -12);
    EXPECT_EQ(static_cast<std::uint32_t>(root.Properties[2].second.Integer()), 0x7F7777FFu);
    EXPECT_EQ(root.Properties[3].first, "Font.Name");
    EXPECT_EQ(root.Properties[4].second.Identifier(), "bsNone");
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Properties[0].second.items, (std::vector<std::string>{"one", "two words"}));
}

class LayoutFaultTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutFaultTest, IsRefusedWithItsLine) {
    try {
        ParseLayout(GetParam());
        ADD_FAILURE() << "accepted: " << GetParam();
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("line"), std::string::npos) << e.Message;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LayoutFaultTest,
                         ::testing::Values("", "object A: TA\n", "end\n", "Left = 1\n", "object A TA\nend\n",
                                           "object A: TA\n  Left\nend\n", "object A: TA\n  Caption = 'open\nend\n",
                                           "object A: TA\n  Left = 12x\nend\n", "object A: TA\n  Left = 99999999999\nend\n",
                                           "object A: TA\n  Items = ('a' b)\nend\n", "object A: TA\nend\nobject B: TB\nend\n",
                                           "object A: TA\n  Color = $\nend\n", "object A: TA\n  1x = 2\nend\n"));

TEST(ResourceTest, EveryLayoutParsesAndEveryPictureLoads) {
    for (const char* name : {"SaverForm.layout", "SetteiForm.layout"}) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(Platform::GetResource(name, data, size)) << name;
        const LayoutObject root = ParseLayout(std::string(reinterpret_cast<const char*>(data), size));
        EXPECT_EQ(root.Name + ".layout", name);
    }
    struct Picture { const char* name; int width, height; };
    for (const Picture& p : {Picture{"quarter.bmp", 210, 60}, Picture{"eighth.bmp", 210, 60}, Picture{"pair.bmp", 315, 60},
                             Picture{"banner.bmp", 250, 50}, Picture{"badge.bmp", 88, 31}}) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(p.name);
        EXPECT_EQ(bitmap.GetWidth(), p.width) << p.name;
        EXPECT_EQ(bitmap.GetHeight(), p.height) << p.name;
    }
    TBitmap missing;
    EXPECT_THROW(missing.LoadFromResourceName("nothing.bmp"), Exception);
}

}  // namespace
