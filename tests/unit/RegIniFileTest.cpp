// TRegIniFile's rules over the headless store: one table of reads and writes of the colour
// setting, each starting from a store arranged by the case and checked for the result, the
// exact error text and the bytes left behind.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "StoredValues.h"
#include "framework/Registry.h"
#include "platform/Messages.h"
#include "platform/headless/HeadlessSettings.h"

namespace {

// Checks integer reads and writes of one registry value against an in-memory store, one table row
// per test. The Read and Write helpers turn short argument lists into Case rows, which Arrange
// uses to set up the store and a fault before a single call on TRegIniFile. The test then compares
// the result or exception text, whether the section exists, and the value's type and bytes. The
// store is shared by all tests, so each one resets it first and last. Two separate tests cover a
// failed key creation in the constructor and names that differ in letter case.
const std::string KeyName = "Software\\Brightloom";
const std::string Section = "PrismChorus";
const std::string SectionPath = "Software\\Brightloom\\PrismChorus";
const std::string Ident = "Color";

using Platform::StoredValue;

// Adds the terminator as a real data byte, so Text("1") holds two bytes and Text("") holds one.
// That differs from the rows with an empty data string, which have no byte at all.
StoredValue Text(const std::string& text) { return Value(REG_SZ, text + '\0'); }

// What the section holds before the call, and which fault the store shows during it.
enum class Before { NoSection, EmptySection, HoldsValue };
// ReadOnly is a state set on the section's key, while the other three faults make the next store
// step of their kind fail.
enum class Fault { None, CreateFails, ReadOnly, QueryFails, SetFails };
enum class Operation { Read, Write };

// Read and Write fill this by position, so a new or moved member must be matched in both of their
// return lists.
struct Case {
    const char* Name;
    Before Prior;
    StoredValue Stored;  // when Prior is HoldsValue
    Fault Injected;
    Operation Op;
    std::int32_t Argument;  // the default of a read, the value of a write
    std::int32_t Result;    // of a read that raises nothing
    const char* Error;      // the exception's exact text, nullptr for none
    bool SectionAfter;
    std::optional<StoredValue> After;  // the value left in the section
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.Name; }

// These texts are compared byte for byte, so the half-width katakana must stay half-width when
// this file is edited or re-encoded.
constexpr const char* WrongType = "'Color' のﾃﾞｰﾀ型が不正です";
constexpr const char* FetchFailed = "'Color' の取得に失敗しました";
constexpr const char* CreateFailed = "ｷｰ PrismChorus の作成に失敗しました";
constexpr const char* SetFailed = "'Color' の設定に失敗しました";

// A read leaves the store as it found it.
Case Read(const char* name, Before prior, const StoredValue& stored, Fault fault,
          std::int32_t defaultValue, std::int32_t result, const char* error = nullptr) {
    // The value is expected back even when the read raises, and a missing section must still be
    // missing: reading may not create it.
    std::optional<StoredValue> after;
    if (prior == Before::HoldsValue) after = stored;
    return {name, prior, stored, fault, Operation::Read, defaultValue, result, error,
            prior != Before::NoSection, after};
}
Case Write(const char* name, Before prior, const StoredValue& stored, Fault fault,
           std::int32_t value, const char* error, bool sectionAfter,
           const std::optional<StoredValue>& after) {
    // The 0 fills Result, which the test compares for reads only.
    return {name, prior, stored, fault, Operation::Write, value, 0, error, sectionAfter, after};
}

constexpr Before None = Before::NoSection;
constexpr Before Empty = Before::EmptySection;
constexpr Before Holds = Before::HoldsValue;
constexpr Fault Ok = Fault::None;
const StoredValue NoValue;
// As After, this means no value may be left in the section; NoValue merely fills the Stored place
// in rows that hold none.
const std::optional<StoredValue> Nothing;
// The number 1 as a four-byte little-endian REG_DWORD.
const std::string DwordOne = Bytes("\x01\x00\x00\x00");

// Stays below the constants it copies, since objects in one source file are initialised in order
// of definition. Defaults mostly differ from the stored number so the source of a result shows:
// "0" read with default 9 must give 0, and "abc" with default 4 gives 4. The whole text must parse
// within 32 bits: "2147483647" is read, but "2147483648" and "1 " give the default. Emptiness
// outranks type: a REG_DWORD without data gives default 8, while one with four bytes raises
// WrongType.
const Case Cases[] = {
    // where the default comes from
    Read("NoKeyGivesDefault", None, NoValue, Ok, 0, 0),
    Read("NoKeyGivesOtherDefault", None, NoValue, Ok, 7, 7),
    Read("NoValueGivesDefault", Empty, NoValue, Ok, 5, 5),
    Read("ReadOnlySectionCountsAsMissing", Holds, Text("1"), Fault::ReadOnly, 0, 0),
    // the decimal text
    Read("Zero", Holds, Text("0"), Ok, 9, 0),
    Read("One", Holds, Text("1"), Ok, 0, 1),
    Read("Two", Holds, Text("2"), Ok, 0, 2),
    Read("MinusThree", Holds, Text("-3"), Ok, 0, -3),
    Read("TwoHundredFiftySix", Holds, Text("256"), Ok, 0, 256),
    Read("LargestInteger", Holds, Text("2147483647"), Ok, 0, 2147483647),
    Read("SmallestInteger", Holds, Text("-2147483648"), Ok, 0, INT32_MIN),
    Read("LetterText", Holds, Text("abc"), Ok, 4, 4),
    Read("EmptyText", Holds, Text(""), Ok, 4, 4),
    Read("TrailingSpace", Holds, Text("1 "), Ok, 0, 0),
    Read("LeadingSpace", Holds, Text(" 1"), Ok, 0, 1),
    Read("PlusSign", Holds, Text("+1"), Ok, 0, 1),
    Read("BeyondThirtyTwoBits", Holds, Text("2147483648"), Ok, 0, 0),
    Read("BelowThirtyTwoBits", Holds, Text("-2147483649"), Ok, 0, 0),
    Read("TextWithoutTerminator", Holds, Value(REG_SZ, "6"), Ok, 0, 6),
    Read("TextEndsAtFirstNul", Holds, Value(REG_SZ, Bytes("5\0" "7\0")), Ok, 0, 5),
    Read("ExpandableTextIsPlainText", Holds, Value(REG_EXPAND_SZ, Bytes("12\0")), Ok, 0, 12),
    Read("ExpandableTextIsNotExpanded", Holds, Value(REG_EXPAND_SZ, Bytes("%1%\0")), Ok, 3, 3),
    // types and failures
    Read("DwordIsWrongType", Holds, Value(REG_DWORD, DwordOne), Ok, 0, 0, WrongType),
    Read("BinaryTextIsWrongType", Holds, Value(REG_BINARY, Bytes("1\0")), Ok, 0, 0, WrongType),
    Read("EmptyDwordIsEmptyText", Holds, Value(REG_DWORD, ""), Ok, 8, 8),
    Read("EmptyBinaryIsEmptyText", Holds, Value(REG_BINARY, ""), Ok, 8, 8),
    Read("EmptyStringDataIsEmptyText", Holds, Value(REG_SZ, ""), Ok, 8, 8),
    Read("QueryFailureRaises", Holds, Text("1"), Fault::QueryFails, 0, 0, FetchFailed),
    // writes: the data is the digits and exactly one NUL
    Write("SaveCreatesSection", None, NoValue, Ok, 1, nullptr, true, Value(REG_SZ, Bytes("1\0"))),
    Write("SaveZeroOverTwo", Holds, Text("2"), Ok, 0, nullptr, true, Value(REG_SZ, Bytes("0\0"))),
    Write("SaveMinusOne", Empty, NoValue, Ok, -1, nullptr, true, Value(REG_SZ, Bytes("-1\0"))),
    Write("SaveSmallestInteger", Empty, NoValue, Ok, INT32_MIN, nullptr, true,
          Value(REG_SZ, Bytes("-2147483648\0"))),
    Write("SaveReplacesDword", Holds, Value(REG_DWORD, DwordOne), Ok, 1, nullptr, true,
          Value(REG_SZ, Bytes("1\0"))),
    Write("CreateFailureNamesSection", None, NoValue, Fault::CreateFails, 1, CreateFailed, false,
          Nothing),
    Write("ReadOnlySectionRaisesAndKeepsValue", Holds, Text("2"), Fault::ReadOnly, 1, SetFailed,
          true, Text("2")),
    Write("SetFailureRaises", Empty, NoValue, Fault::SetFails, 1, SetFailed, true, Nothing),
};

class RegIniFileTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { Headless::ResetStore(); }
    void TearDown() override { Headless::ResetStore(); }
};

// Returns void because ASSERT_EQ can only be used in a function that does.
void Arrange(const Case& c) {
    if (c.Prior == Before::EmptySection) {
        ASSERT_EQ(Platform::StoreCreateKey(SectionPath), Platform::StoreResult::Ok);
    }
    if (c.Prior == Before::HoldsValue) {
        Headless::PutValue(SectionPath, Ident, c.Stored.Type, c.Stored.Data);
    }
    // Faults come last, so that creating the empty section above cannot use up a failure meant for
    // the call under test.
    switch (c.Injected) {
    case Fault::None: break;
    case Fault::CreateFails: Headless::FailNext(Headless::StoreStep::Create); break;
    case Fault::ReadOnly: Headless::SetKeyReadOnly(SectionPath, true); break;
    case Fault::QueryFails: Headless::FailNext(Headless::StoreStep::Query); break;
    case Fault::SetFails: Headless::FailNext(Headless::StoreStep::Set); break;
    }
}

TEST_P(RegIniFileTest, ReadsAndWritesTheColourSetting) {
    const Case& c = GetParam();
    // Constructed before Arrange, because the constructor creates KeyName and would otherwise take
    // the injected Create failure meant for the section.
    TRegIniFile registry(KeyName);
    EXPECT_TRUE(Headless::StoreKeyExists(KeyName));
    Arrange(c);

    // Optional, so that no exception differs from one with an empty message.
    std::optional<std::string> error;
    std::int32_t result = 0;
    try {
        if (c.Op == Operation::Read) result = registry.ReadInteger(Section, Ident, c.Argument);
        else registry.WriteInteger(Section, Ident, c.Argument);
    } catch (const ERegistryException& e) {
        error = e.Message;
    }

    if (c.Error != nullptr) {
        EXPECT_EQ(error, std::optional<std::string>(c.Error));
    } else {
        EXPECT_EQ(error, std::nullopt);
        if (c.Op == Operation::Read) {
            EXPECT_EQ(result, c.Result);
        }
    }
    EXPECT_EQ(Headless::StoreKeyExists(SectionPath), c.SectionAfter);
    StoredValue after;
    const bool present = Headless::GetValue(SectionPath, Ident, after);
    // Must stop the test on a mismatch, since After is dereferenced below whenever a value is
    // present.
    ASSERT_EQ(present, c.After.has_value());
    if (present) {
        EXPECT_EQ(after.Type, c.After->Type);
        // Compares the full length, NUL included: "1" without its terminator would not match.
        EXPECT_EQ(after.Data, c.After->Data);
    }
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RegIniFileTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The constructor's own key may fail to appear; that is reported nowhere, and reads then
// fall back to the default.
TEST(RegIniFileConstruction, KeyFailureIsSilent) {
    Headless::ResetStore();
    // Armed before construction, so the constructor's own key creation is what fails.
    Headless::FailNext(Headless::StoreStep::Create);
    // Neither the default nor a stored number, so the 3 below proves that the read returned.
    std::int32_t result = -1;
    EXPECT_NO_THROW({
        TRegIniFile registry(KeyName);
        result = registry.ReadInteger(Section, Ident, 3);
    });
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(Headless::StoreKeyExists(KeyName));
    Headless::ResetStore();
}

// A value stored under other letter cases is the same value, as in the registry.
TEST(RegIniFileConstruction, NamesIgnoreLetterCase) {
    Headless::ResetStore();
    // The explicit length 2 keeps the NUL, which a plain literal would lose on conversion to
    // std::string.
    Headless::PutValue("SOFTWARE\\brightloom\\prismCHORUS", "COLOR", REG_SZ, std::string("1\0", 2));
    TRegIniFile registry(KeyName);
    EXPECT_EQ(registry.ReadInteger(Section, Ident, 0), 1);
    registry.WriteInteger(Section, Ident, 0);
    StoredValue after;
    // A third spelling finds the new "0", so the write replaced the value instead of adding one
    // beside it.
    ASSERT_TRUE(Headless::GetValue("software\\BRIGHTLOOM\\PrismChorus", "color", after));
    EXPECT_EQ(after.Data, std::string("0\0", 2));
    Headless::ResetStore();
}

}  // namespace
