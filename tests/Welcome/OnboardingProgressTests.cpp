/*
 * Checks how a stored number becomes a welcome step. The first test covers the mapping between
 * numbers and steps in both directions, and the fixture test writes the three preference keys and
 * asks the opener where to start. A finished welcome overrides the saved step, and a value that
 * names no step falls back to the first one.
 */
#include "Welcome/OnboardingOpener.h"
#include "Welcome/OnboardingView.h"

#include "Platform/Defaults.h"
#include "ViewKit/Support/SimulatedMac.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>

namespace norvale {
namespace {

using Step = OnboardingView::Step;

TEST(OnboardingStep, RawValuesNameTheSixStepsInOrder) {
    struct Case {
        std::int64_t raw;
        std::optional<Step> step;
    };
    // Valid numbers run from 0 to 5. 6 is the first past the end, and the negative cases down to
    // INT64_MIN must give no step instead of an index.
    const Case cases[] = {
        {0, Step::meet},     {1, Step::accessibility}, {2, Step::browsers}, {3, Step::shortcut},
        {4, Step::windows},  {5, Step::menuBar},       {6, std::nullopt},   {9, std::nullopt},
        {-1, std::nullopt},  {INT64_MIN, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OnboardingView::step(c.raw), c.step) << c.raw;
    // Has to stop the test on a mismatch, since the loop below indexes the first six entries.
    ASSERT_EQ(OnboardingView::allSteps.size(), 6u);
    for (int raw = 0; raw < 6; ++raw) EXPECT_EQ(OnboardingView::rawValue(OnboardingView::allSteps[raw]), raw);
}

class OnboardingSavedStep : public ::testing::Test {
protected:
    testing::SimulatedMac mac;
    // Members are built in the order declared, so app() is called once the simulated Mac exists.
    DefaultsDomain& defaults = UserDefaults::app();
};

TEST_F(OnboardingSavedStep, ResumesAtTheStepLastEnteredUntilTheWelcomeIsFinished) {
    // An empty optional means the key is absent, which is a different case from a stored false.
    struct Case {
        const char* what;
        std::optional<PlistValue> step;
        std::optional<bool> done;
        std::optional<bool> welcomed;
        Step expected;
    };
    // Either flag alone is enough to finish: step 3 with only `welcomed` set gives meet, while
    // step 2 with both flags false still gives browsers.
    const Case cases[] = {
        {"a fresh install starts at the beginning", std::nullopt, std::nullopt, std::nullopt, Step::meet},
        {"the fourth step saved", PlistValue(3), std::nullopt, std::nullopt, Step::shortcut},
        {"the last step saved", PlistValue(5), std::nullopt, std::nullopt, Step::menuBar},
        {"a step past the end", PlistValue(9), std::nullopt, std::nullopt, Step::meet},
        {"a negative step", PlistValue(-1), std::nullopt, std::nullopt, Step::meet},
        {"a step stored as text is no step", PlistValue(std::string("3")), std::nullopt, std::nullopt, Step::meet},
        {"finished", PlistValue(3), true, std::nullopt, Step::meet},
        {"welcomed alone counts as finished", PlistValue(3), std::nullopt, true, Step::meet},
        {"both flags false leave the saved step", PlistValue(2), false, false, Step::browsers},
    };
    for (const Case& c : cases) {
        // All cases share one defaults domain, so a key left by the case before would change the
        // next result.
        for (const char* key : {"onboarding.step", "onboarding.done", "welcomed"}) defaults.remove(key);
        if (c.step) defaults.set("onboarding.step", *c.step);
        if (c.done) defaults.set("onboarding.done", *c.done);
        if (c.welcomed) defaults.set("welcomed", *c.welcomed);
        EXPECT_EQ(OnboardingOpener::savedStep(), c.expected) << c.what;
        EXPECT_EQ(OnboardingOpener::isFinished(defaults), c.done.value_or(false) || c.welcomed.value_or(false))
            << c.what;
    }
}

}  // namespace
}  // namespace norvale
