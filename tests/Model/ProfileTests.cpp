/*
 * Checks how a profile's id is built from its browser and its folder or name, and that equality
 * looks at more than the id.
 */
#include "Model/Tab/Profile.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

struct IdentityCase {
    Profile profile;
    const char* id;
};

class ProfileIdentity : public testing::TestWithParam<IdentityCase> {};

TEST_P(ProfileIdentity, JoinsBrowserWithFolderOrName) {
    EXPECT_EQ(GetParam().profile.id(), GetParam().id);
}

// The folder is used when there is one, and the name, marked with "name:", only when it is empty.
// With both empty the id still ends in "name:". The first two cases also show that a folder makes
// the display name and colour irrelevant to the id.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileIdentity,
    testing::Values(IdentityCase{{"com.google.Chrome", "Default", "Person 1", 0xFF000000u}, "com.google.Chrome|Default"},
                    IdentityCase{{"com.google.Chrome", "Profile 2", "Work", std::nullopt}, "com.google.Chrome|Profile 2"},
                    IdentityCase{{"company.thebrowser.Browser", "", "Work", std::nullopt},
                                 "company.thebrowser.Browser|name:Work"},
                    IdentityCase{{"com.apple.Safari", "", "", std::nullopt}, "com.apple.Safari|name:"}));

TEST(Profile, EqualityCoversTheColour) {
    Profile plain{"com.google.Chrome", "Default", "Person 1", std::nullopt};
    Profile coloured = plain;
    coloured.color = 0xFF336699u;
    // A colour differs from no colour at all, so a profile can change while its id stays the same.
    EXPECT_NE(plain, coloured);
    EXPECT_EQ(plain.id(), coloured.id());
}

}  // namespace
}  // namespace norvale
