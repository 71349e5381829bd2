/*
 * Checks the back and forward history of the settings window: a list of visited sections and an
 * index, the place, that marks the one on screen. show() adds a section after the place and go()
 * moves the place by an offset; both return whether anything changed.
 */
#include "Settings/SettingsHistory.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Case = SettingsSection::Case;
using Sections = std::vector<SettingsSection>;

TEST(SettingsHistory, StartsWithOnlyTheStartingSection) {
    const SettingsHistory history(Case::permissions);
    EXPECT_EQ(history.section(), SettingsSection(Case::permissions));
    EXPECT_EQ(history.history(), Sections{Case::permissions});
    EXPECT_EQ(history.place(), 0u);
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());
}

TEST(SettingsHistory, ShowingTheSectionOnScreenRecordsNothing) {
    SettingsHistory history(Case::general);
    // Showing the current section again returns false and adds no duplicate, so going back never
    // seems to do nothing.
    EXPECT_FALSE(history.show(Case::general));
    EXPECT_EQ(history.history(), Sections{Case::general});
    EXPECT_EQ(history.place(), 0u);
}

TEST(SettingsHistory, ShowingAfterGoingBackDropsWhatForwardWouldReach) {
    SettingsHistory history(Case::general);
    history.show(Case::pins);
    history.show(Case::about);
    EXPECT_TRUE(history.go(-1));
    EXPECT_TRUE(history.go(-1));
    EXPECT_EQ(history.section(), SettingsSection(Case::general));
    // The place is 0 in a list of three. Showing browsers cuts pins and about before adding
    // itself, which leaves two entries and the place at 1.
    EXPECT_TRUE(history.show(Case::browsers));
    EXPECT_EQ(history.history(), (Sections{Case::general, Case::browsers}));
    EXPECT_EQ(history.place(), 1u);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_TRUE(history.canGoBack());
}

TEST(SettingsHistory, BackAtTheStartAndForwardAtTheEndDoNothing) {
    SettingsHistory history(Case::general);
    history.show(Case::shortcuts);
    // A step past either end is refused, not clamped: it returns false and leaves both the section
    // and the place as they were.
    EXPECT_FALSE(history.go(+1));
    EXPECT_EQ(history.section(), SettingsSection(Case::shortcuts));
    EXPECT_TRUE(history.go(-1));
    EXPECT_FALSE(history.go(-1));
    EXPECT_EQ(history.section(), SettingsSection(Case::general));
    EXPECT_EQ(history.place(), 0u);
    EXPECT_TRUE(history.go(+1));
    EXPECT_EQ(history.section(), SettingsSection(Case::shortcuts));
    EXPECT_EQ(history.history(), (Sections{Case::general, Case::shortcuts}));
}

}  // namespace
}  // namespace norvale
