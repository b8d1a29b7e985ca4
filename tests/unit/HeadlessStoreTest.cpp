// The headless store keeps its settings in memory on the Linux file's rules: the shared table
// of store calls (StoreRules.h), and the test controls the program's tests arrange it with.
#include <gtest/gtest.h>

#include "StoreRules.h"
#include "platform/headless/HeadlessSettings.h"

namespace {

class HeadlessStoreRules : public testing::TestWithParam<StoreRules::Case> {
protected:
    void SetUp() override { Headless::ResetStore(); }
    void TearDown() override { Headless::ResetStore(); }
};

TEST_P(HeadlessStoreRules, AreTheFileRules) { StoreRules::Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Calls, HeadlessStoreRules, testing::ValuesIn(StoreRules::Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Failures asked for hit one call only, and read-only keys refuse writes but not reads.
TEST(HeadlessStoreControls, InjectedFailuresAndReadOnlyKeys) {
    using Platform::StoreResult;
    Headless::ResetStore();
    Headless::PutValue("K", "V", REG_SZ, std::string("1\0", 2));
    Headless::FailNext(Headless::StoreStep::Query);
    Platform::StoredValue value;
    EXPECT_EQ(Platform::StoreQueryValue("K", "V", value), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreQueryValue("K", "V", value), StoreResult::Ok);

    Headless::SetKeyReadOnly("k", true);
    EXPECT_EQ(Platform::StoreCreateKey("K"), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreOpenKey("K"), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreSetValue("K", "V", StoreRules::Sz("2")), StoreResult::Failed);
    EXPECT_EQ(Platform::StoreQueryValue("K", "V", value), StoreResult::Ok);
    EXPECT_EQ(value.Data, std::string("1\0", 2));
    Headless::SetKeyReadOnly("K", false);
    EXPECT_EQ(Platform::StoreSetValue("K", "V", StoreRules::Sz("2")), StoreResult::Ok);
    Headless::ResetStore();
}

// Only setting a value writes; making keys is remembered until then, as in the file store, so
// the program's tests see the writes its users get.
TEST(HeadlessStoreControls, OnlyASaveWrites) {
    using Platform::StoreResult;
    Headless::ResetStore();
    EXPECT_EQ(Platform::StoreCreateKey("Software\\Brightloom"), StoreResult::Ok);
    EXPECT_EQ(Platform::StoreCreateKey("Software\\Brightloom\\PrismChorus"), StoreResult::Ok);
    EXPECT_TRUE(Headless::StoreKeyExists("Software\\Brightloom\\PrismChorus"));
    EXPECT_EQ(Headless::StoreText(), "");
    EXPECT_EQ(Platform::StoreSetValue("Software\\Brightloom\\PrismChorus", "Color", StoreRules::Sz("1")),
              StoreResult::Ok);
    EXPECT_EQ(Headless::StoreText(),
              "[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n");
    Headless::ResetStore();
}

}  // namespace
