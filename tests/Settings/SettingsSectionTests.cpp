/*
 * Pins down the fixed facts about the settings sections: their order, names, symbols and tints,
 * the way back from a raw value to a section, and the sidebar's grouping. A table in sidebar order
 * is walked in step with SettingsSection::allCases, so moving a section fails as well as changing
 * one.
 */
#include "Settings/SettingsSection.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Case = SettingsSection::Case;

struct SectionRow {
    Case section;
    const char* rawValue;
    const char* title;
    const char* symbol;
    int red, green, blue;
};

TEST(SettingsSection, EachSectionHasItsNameTitleSymbolAndTintInSidebarOrder) {
    const SectionRow table[] = {
        {Case::general, "general", "General", "gearshape.fill", 142, 142, 147},
        {Case::browsers, "browsers", "Browsers", "globe", 42, 120, 214},
        {Case::shortcuts, "shortcuts", "Shortcuts", "command", 255, 159, 10},
        {Case::pins, "pins", "Pins", "pin.fill", 229, 56, 59},
        {Case::permissions, "permissions", "Permissions", "hand.raised.fill", 90, 140, 204},
        {Case::about, "about", "About", "info", 110, 110, 115},
    };
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(SettingsSection::allCases.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const SectionRow& row = table[i];
        const SettingsSection section = SettingsSection::allCases[i];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(section, SettingsSection(row.section));
        EXPECT_EQ(section.rawValue(), row.rawValue);
        EXPECT_EQ(section.title(), row.title);
        EXPECT_EQ(section.symbol(), row.symbol);
        EXPECT_EQ(section.tint(), Color::rgb255(row.red, row.green, row.blue));
        // The raw value must lead back to the same section.
        EXPECT_EQ(SettingsSection::fromRawValue(row.rawValue), section);
    }
}

TEST(SettingsSection, OnlyARawValueNamesASection) {
    // The match is exact: a capital, a trailing space or an extra letter gives no section.
    for (const char* text : {"", "General", "about ", "privacy", "generals"})
        EXPECT_EQ(SettingsSection::fromRawValue(text), std::nullopt) << text;
}

TEST(SettingsSection, TheSidebarGroupsTheAppSectionsUnderALabel) {
    const auto groups = SettingsSection::groups();
    // Both groups are indexed below, so any other size must end the test here.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, std::nullopt);
    EXPECT_EQ(groups[0].sections,
              (std::vector<SettingsSection>{Case::general, Case::browsers, Case::shortcuts, Case::pins}));
    EXPECT_EQ(groups[1].label, "App");
    // Read one after the other, the two groups give the order of allCases.
    EXPECT_EQ(groups[1].sections, (std::vector<SettingsSection>{Case::permissions, Case::about}));
}

}  // namespace
}  // namespace norvale
