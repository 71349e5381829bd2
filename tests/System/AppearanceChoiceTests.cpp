/*
 * Checks the appearance setting from its stored string to what the application shows. The first
 * test covers the values alone; the others write to the user defaults, then read the choice back
 * with current or put it into effect with apply, on a simulated Mac whose own appearance they set.
 * Where a test looks at the application, apply comes after the store.
 */
#include "System/AppearanceChoice.h"

#include "Platform/DesktopFixture.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

using Case = AppearanceChoice::Case;

TEST(AppearanceChoiceValuesTest, CasesRawValuesTitlesAndWhatTheyApplyAs) {
    struct Row {
        Case value;
        const char* rawValue;
        const char* title;
        std::optional<Appearance> applied;
    };
    const Row rows[] = {
        {Case::dark, "dark", "Dark", Appearance::darkAqua},
        {Case::light, "light", "Light", Appearance::aqua},
        {Case::system, "system", "Same as the Mac", std::nullopt},
    };
    // A mismatch has to stop the test here, since the loop indexes allCases and rows together.
    ASSERT_EQ(AppearanceChoice::allCases.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const AppearanceChoice choice = AppearanceChoice::allCases[i];
        EXPECT_EQ(choice, rows[i].value) << "picker order";
        EXPECT_EQ(choice.rawValue(), rows[i].rawValue);
        EXPECT_EQ(choice.id(), rows[i].rawValue);
        EXPECT_EQ(choice.title(), rows[i].title);
        EXPECT_EQ(choice.applied(), rows[i].applied);
        EXPECT_EQ(AppearanceChoice::fromRawValue(rows[i].rawValue), choice);
    }
    // Raw values match exactly: another case or a leading space is enough to give no choice.
    for (const char* other : {"Dark", "DARK", "auto", "", " dark"})
        EXPECT_EQ(AppearanceChoice::fromRawValue(other), std::nullopt) << other;
}

class AppearanceChoiceTest : public sim::DesktopFixture {
protected:
    void store(PlistValue value) { UserDefaults::app().set(AppearanceChoice::defaultsKey, std::move(value)); }
    Appearance effective() const { return platform::application().effectiveAppearance(); }
};

TEST_F(AppearanceChoiceTest, StoredValuesReadAsTheirChoiceAndEverythingElseAsDark) {
    EXPECT_EQ(AppearanceChoice::current(), Case::dark) << "nothing stored";
    const std::pair<PlistValue, Case> cases[] = {
        {"light", Case::light}, {"system", Case::system}, {"dark", Case::dark},
        {"Dark", Case::dark},   {"Light", Case::dark},    {"sepia", Case::dark}, {true, Case::dark},
    };
    // Each value overwrites the one before. Wrong case, an unknown word and a boolean all read as
    // dark.
    for (const auto& [stored, expected] : cases) {
        store(stored);
        EXPECT_EQ(AppearanceChoice::current(), expected);
    }
}

TEST_F(AppearanceChoiceTest, AFreshInstallationIsDarkOnALightMac) {
    desktop().setSystemAppearance(Appearance::aqua);
    AppearanceChoice::apply();
    EXPECT_EQ(effective(), Appearance::darkAqua);
}

TEST_F(AppearanceChoiceTest, SameAsTheMacFollowsTheMacAsItSwitches) {
    desktop().setSystemAppearance(Appearance::aqua);
    // With nothing stored this sets dark on the application, so the second apply has to clear that
    // setting, not just leave it alone.
    AppearanceChoice::apply();
    store("system");
    AppearanceChoice::apply();
    EXPECT_EQ(platform::application().appearance(), std::nullopt);
    EXPECT_EQ(effective(), Appearance::aqua);
    // No apply follows: with no appearance of its own, the application takes on the Mac's new one.
    desktop().setSystemAppearance(Appearance::darkAqua);
    EXPECT_EQ(effective(), Appearance::darkAqua);
}

TEST_F(AppearanceChoiceTest, LightStaysLightOnADarkMac) {
    desktop().setSystemAppearance(Appearance::darkAqua);
    store("light");
    AppearanceChoice::apply();
    EXPECT_EQ(effective(), Appearance::aqua);
}

}  // namespace
}  // namespace norvale
