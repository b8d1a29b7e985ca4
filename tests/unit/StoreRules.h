// One table of raw store calls with the results the Linux settings file gives. Every store on
// these rules runs it (the file store over a real folder, the headless store in memory), so
// the program's tests cannot pass on rules no user gets.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/Platform.h"

namespace StoreRules {

using Platform::StoreResult;
using Platform::StoredValue;

// Each operation stands for one Platform::Store call that Run makes; a new one needs a case in Run
// and a word in OpName.
enum class Op { Create, Open, Query, Set };

// The helpers below fill this by position, so a change in the order of the fields must be made in
// them too.
struct Step {
    Op Do;
    std::string Key;
    std::string Name = {};
    StoredValue Value = {};           // set, or expected from a query that gives Ok
    StoreResult Expect = StoreResult::Ok;
};

// Steps run in order on one store, and later ones rely on what earlier ones left. Run does not
// empty the store, so the keys of one case are still there for the next unless the caller clears
// them.
struct Case {
    const char* Name;
    std::vector<Step> Steps;
};
inline std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.Name; }

// The terminating NUL is part of the data: Sz("1") holds two bytes, 31 00.
inline StoredValue Sz(const std::string& text) { return {REG_SZ, text + '\0'}; }

inline Step Create(const std::string& key, StoreResult expect = StoreResult::Ok) {
    return {Op::Create, key, {}, {}, expect};
}
inline Step Open(const std::string& key, StoreResult expect = StoreResult::Ok) {
    return {Op::Open, key, {}, {}, expect};
}
inline Step Set(const std::string& key, const std::string& name, const StoredValue& value,
                StoreResult expect = StoreResult::Ok) {
    return {Op::Set, key, name, value, expect};
}
// The value is compared only when the store answers Ok, so a query expected to give Missing can
// pass {}.
inline Step Query(const std::string& key, const std::string& name, const StoredValue& value,
                  StoreResult expect = StoreResult::Ok) {
    return {Op::Query, key, name, value, expect};
}
constexpr StoreResult Missing = StoreResult::Missing;
constexpr StoreResult Failed = StoreResult::Failed;

inline std::vector<Case> Cases() {
    // Written after V=sz: this makes a line of 2005 characters, too long for the file, so the Set
    // must fail.
    const std::string longText(2000, '7');
    // In three cases a Query after a refused Set checks that nothing was stored. The name a=b,
    // written as a=b=sz:1, would read back as a value named a, since the name ends at the first
    // equals sign. Data with an inner NUL is given its length, as the literal alone would end at
    // that NUL.
    return {
        {"ParentsExistThroughTheKeysBelow",
         {Create("A\\B\\C"), Open("A"), Open("a\\b"), Open("A\\B\\C"), Open("A\\X", Missing),
          Open("A\\B\\C\\D", Missing)}},
        {"LetterCaseIsIgnored",
         {Create("Soft\\Key"), Set("SOFT\\KEY", "Name", Sz("1")), Query("soft\\key", "NAME", Sz("1")),
          Set("soft\\KEY", "nAmE", Sz("2")), Query("Soft\\Key", "Name", Sz("2"))}},
        {"AnyTypeComesBackByteForByte",
         {Create("K"), Set("K", "D", {REG_DWORD, std::string("\x01\x00\x00\x00", 4)}),
          Query("K", "D", {REG_DWORD, std::string("\x01\x00\x00\x00", 4)}),
          Set("K", "B", {7, std::string("a\0\n", 3)}), Query("K", "B", {7, std::string("a\0\n", 3)})}},
        {"SetIntoAMissingKey", {Set("Nowhere", "V", Sz("1"), Missing), Query("Nowhere", "V", {}, Missing)}},
        {"EmptyKeyName", {Create("", Failed), Open("", Missing)}},
        {"DoubledBackslash", {Create("A\\\\B", Failed)}},
        {"BackslashAtTheEnd", {Create("A\\", Failed)}},
        {"LineBreakInKeyName", {Create("A\nB", Failed)}},
        {"LineTooLongForTheFile",
         {Create("K"), Set("K", "V", Sz(longText), Failed), Query("K", "V", {}, Missing)}},
        {"NameWithEquals", {Create("K"), Set("K", "a=b", Sz("1"), Failed), Query("K", "a", {}, Missing)}},
        {"NameLikeAKey", {Create("K"), Set("K", "[x]", Sz("1"), Failed)}},
    };
}

inline const char* OpName(Op op) {
    switch (op) {
    case Op::Create: return "Create";
    case Op::Open: return "Open";
    case Op::Query: return "Query";
    case Op::Set: return "Set";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when one is left out.
    return "?";
}

inline void Run(const Case& c) {
    int number = 0;
    for (const Step& step : c.Steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++number << ": " << OpName(step.Do) << " '"
                                        << step.Key << "' '" << step.Name << "'");
        // Fresh for each step, so a query cannot pass on bytes an earlier one read.
        StoredValue value;
        StoreResult result = StoreResult::Failed;
        switch (step.Do) {
        case Op::Create: result = Platform::StoreCreateKey(step.Key); break;
        case Op::Open: result = Platform::StoreOpenKey(step.Key); break;
        case Op::Query: result = Platform::StoreQueryValue(step.Key, step.Name, value); break;
        case Op::Set: result = Platform::StoreSetValue(step.Key, step.Name, step.Value); break;
        }
        EXPECT_EQ(result, step.Expect);
        if (step.Do == Op::Query && result == StoreResult::Ok) {
            EXPECT_EQ(value.Type, step.Value.Type);
            EXPECT_EQ(value.Data, step.Value.Data);
        }
    }
}

}  // namespace StoreRules
