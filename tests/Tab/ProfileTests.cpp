/*
 * Pins how a profile's id text is put together and how comparing two profiles relates to it. A
 * table of cases fixes the text itself, a second test shows that equality looks at more than the
 * id, and the last holds sameID against the id texts for every ordered pair of a list. That last
 * test takes id() as its measure, so it leans on the table being right.
 */
#include "Tab/Profile.h"

#include <gtest/gtest.h>

#include <vector>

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

// A folder wins over the name when there is one; with an empty folder the name follows "name:",
// and with both empty the bare "name:" remains.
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
    EXPECT_NE(plain, coloured);
    EXPECT_EQ(plain.id(), coloured.id());
}

// Comparing two ids without spelling them out says what comparing their texts says, odd folders and
// names included.
TEST(Profile, SameIDAgreesWithTheIdsText) {
    // Folder "name:Work" and an empty folder with the name "Work" both spell
    // com.google.Chrome|name:Work, so sameID has to call them equal although their fields differ.
    const std::vector<Profile> profiles{
        {"com.google.Chrome", "Default", "Person 1", std::nullopt}, {"com.google.Chrome", "Default", "Other", 7u},
        {"com.google.Chrome", "Profile 2", "Person 1", std::nullopt}, {"com.google.Chrome", "", "Default", std::nullopt},
        {"com.google.Chrome", "name:Work", "x", std::nullopt},      {"com.google.Chrome", "", "Work", std::nullopt},
        {"com.google.Chrome|name:Work", "", "", std::nullopt},      {"com.google.Chrome|name:", "", "Work", std::nullopt},
        {"com.apple.Safari", "", "", std::nullopt},                 {"com.apple.Safari", "", "Work", std::nullopt}};
    for (const Profile& a : profiles) {
        for (const Profile& b : profiles) EXPECT_EQ(a.sameID(b), a.id() == b.id()) << a.id() << " / " << b.id();
    }
}

}  // namespace
}  // namespace norvale
