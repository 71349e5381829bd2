/*
 * Checks the text shown for a Google account and its equality and hashing, where a missing address
 * or slot is a value of its own.
 */
#include "Model/Tab/GoogleAccount.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace norvale {
namespace {

struct LabelCase {
    GoogleAccount account;
    const char* label;
};

class GoogleAccountLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(GoogleAccountLabel, PrefersTheAddressThenTheSlot) {
    EXPECT_EQ(GetParam().account.label(), GetParam().label);
}

// Slot 0 is a real slot and must give "account 0"; a test for a non-zero number would lose it.
// With neither part the label is empty.
INSTANTIATE_TEST_SUITE_P(Cases, GoogleAccountLabel,
                         testing::Values(LabelCase{{"ann@example.com", 2}, "ann@example.com"},
                                         LabelCase{{"ann@example.com", std::nullopt}, "ann@example.com"},
                                         LabelCase{{std::nullopt, 0}, "account 0"},
                                         LabelCase{{std::nullopt, 12}, "account 12"},
                                         LabelCase{{std::nullopt, std::nullopt}, ""}));

TEST(GoogleAccount, AbsentEqualsOnlyAbsent) {
    GoogleAccount slotOnly{std::nullopt, 0};
    GoogleAccount both{"ann@example.com", 0};
    GoogleAccount emptyAddress{"", 0};
    EXPECT_EQ(slotOnly, (GoogleAccount{std::nullopt, 0}));
    EXPECT_NE(slotOnly, both);
    EXPECT_NE(slotOnly, emptyAddress);
    // Four items go in and three remain: the repeated slotOnly collapses, while an absent and an
    // empty address stay apart.
    std::unordered_set<GoogleAccount> accounts{slotOnly, both, emptyAddress, slotOnly};
    EXPECT_EQ(accounts.size(), 3u);
}

}  // namespace
}  // namespace norvale
