/*
 * Checks the raw text of each browser family, which families are driven by AppleScript, and when
 * two `BrowserKind` values count as different.
 */
#include "Tab/BrowserKind.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

struct FamilyCase {
    Family family;
    const char* raw;
    bool usesAppleScript;
};

class BrowserKindFamily : public testing::TestWithParam<FamilyCase> {};

// Builds the kind from fixed values apart from the family, so the AppleScript answer can be traced
// to the family alone. The two families expected to say no are `firefox` and `windows`.
TEST_P(BrowserKindFamily, RawTextAndAppleEventDriving) {
    const auto& row = GetParam();
    EXPECT_EQ(rawValue(row.family), row.raw);
    BrowserKind kind{"com.example.Browser", "Example", std::nullopt, row.family, std::nullopt};
    EXPECT_EQ(kind.usesAppleScript(), row.usesAppleScript);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, BrowserKindFamily,
                         testing::Values(FamilyCase{Family::chromium, "chromium", true},
                                         FamilyCase{Family::arc, "arc", true},
                                         FamilyCase{Family::webkit, "webkit", true},
                                         FamilyCase{Family::firefox, "firefox", false},
                                         FamilyCase{Family::windows, "windows", false}));

TEST(BrowserKind, KindsDifferingInFamilyOrTitleNameAreDifferentValues) {
    BrowserKind chrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};
    BrowserKind otherFamily = chrome;
    otherFamily.family = Family::windows;
    BrowserKind noTitleName = chrome;
    noTitleName.titleName.reset();

    EXPECT_NE(chrome, otherFamily);
    EXPECT_NE(chrome, noTitleName);
    // Four values go in, but `chrome` is there twice, so three remain. This needs equality and
    // hash to agree: equal values must hash alike, or the duplicate would stay.
    std::unordered_set<BrowserKind> kinds{chrome, otherFamily, noTitleName, chrome};
    EXPECT_EQ(kinds.size(), 3u);
}

}  // namespace
}  // namespace norvale
