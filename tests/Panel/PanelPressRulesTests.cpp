/*
 * Checks the panel's press rules as plain functions of their arguments, with no panel, clock or
 * events. One press is judged in two stages: first whether it belongs to a hold of the watched
 * modifiers, then, if it is plain, whether it goes back, hides or shows. Letting go of the
 * modifiers and stepping the list have rules of their own. The tables carry a sentence per case,
 * printed on failure to tell which row broke.
 */
#include "Panel/PanelPressRules.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Hold = PanelPressRules::Hold;
using Plain = PanelPressRules::Plain;
using Release = PanelPressRules::Release;

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t capsLock = 0x10000;

TEST(PanelPressRules, AHoldIsWatchedByTheBindingsModifiersWithoutShift) {
    EXPECT_EQ(PanelPressRules::watched(option), option);
    EXPECT_EQ(PanelPressRules::watched(option | shift), option);
    EXPECT_EQ(PanelPressRules::watched(control | command | shift), control | command);
    EXPECT_EQ(PanelPressRules::watched(shift), 0u) << "Shift alone never holds";
    EXPECT_EQ(PanelPressRules::watched(std::nullopt), 0u) << "no binding, no hold";
    // Caps Lock is dropped like Shift, so it can't become a modifier that has to stay held.
    EXPECT_EQ(PanelPressRules::watched(option | capsLock), option);
}

TEST(PanelPressRules, APressCountsOnlyWithEveryWatchedModifierHeld) {
    struct Case {
        const char* what;
        std::uint64_t watched;
        std::uint64_t held;
        // The count before this press: 0 makes it the first of a hold, 1 or more a further one.
        std::int64_t presses;
        Hold hold;
    };
    // Held flags may exceed the watched ones but must contain them all: control | option against
    // option alone fails. Watching 0 needs its own refusal, since every set of held flags contains
    // the empty set.
    const Case cases[] = {
        {"first held press starts counting", option, option, 0, Hold::start},
        {"a later held press is counted", option, option, 1, Hold::count},
        {"still counted while cycling", option, option, 5, Hold::count},
        {"further modifiers do not matter", option, option | command | shift, 1, Hold::count},
        {"a missing modifier makes a plain press", control | option, option, 1, Hold::none},
        {"nothing held", option, 0, 0, Hold::none},
        {"nothing watched", 0, option, 1, Hold::none},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelPressRules::hold(c.watched, c.held, c.presses), c.hold) << c.what;
}

TEST(PanelPressRules, APlainPressGoesBackHidesOrShowsInThatPrecedence) {
    struct Case {
        const char* what;
        bool burst;
        // Seconds since the previous press, empty when there was none.
        std::optional<double> since;
        bool shown;
        Plain plain;
    };
    // The rows pin the order burst, double press, hide, show. The double press limit is exclusive:
    // 0.34 still goes back, 0.35 does not.
    const Case cases[] = {
        {"first press ever shows later", false, std::nullopt, false, Plain::showLater},
        {"a burst goes back however late", true, 5.0, true, Plain::goBack},
        {"0.2 s after the last press goes back", false, 0.2, false, Plain::goBack},
        {"a double press beats hiding", false, 0.34, true, Plain::goBack},
        {"0.35 s is no longer a double press", false, 0.35, false, Plain::showLater},
        {"a shown panel hides", false, 1.0, true, Plain::hide},
        {"a hidden or fading panel shows later", false, 1.0, false, Plain::showLater},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelPressRules::plain(c.burst, c.since, c.shown), c.plain) << c.what;
}

TEST(PanelPressRules, LettingGoRunsTheRowOnlyAfterTwoPressesPastTheFirstRow) {
    EXPECT_EQ(PanelPressRules::release(0, 3), Release::nothing);
    // The press count is decided before the row: row 3 is selected here, yet one press runs
    // nothing.
    EXPECT_EQ(PanelPressRules::release(1, 3), Release::nothing) << "a single held press stays as it left the panel";
    EXPECT_EQ(PanelPressRules::release(2, 0), Release::goBack) << "the first row is the place one step back";
    EXPECT_EQ(PanelPressRules::release(2, -1), Release::goBack) << "an empty cycling list selects nothing";
    EXPECT_EQ(PanelPressRules::release(3, 1), Release::confirm);
}

TEST(PanelPressRules, ShiftStepsTheCyclingListBackwards) {
    EXPECT_EQ(PanelPressRules::step(option), 1);
    EXPECT_EQ(PanelPressRules::step(option | shift), -1);
}

}  // namespace
}  // namespace norvale
