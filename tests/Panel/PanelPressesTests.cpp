/*
 * Drives the press handling through simulated modifier events and a virtual clock, and checks the
 * journal of effects it causes. A test sets the held flags, presses the hotkey and advances the
 * loop, which lets the delayed show fire and a release be noticed. The effects are small fakes
 * over the fixture's fields, so what one effect changes, such as the panel being shown, steers the
 * next press.
 */
#include "Panel/PanelPresses.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint16_t leftOptionKey = 58;

using Journal = std::vector<std::string>;

// Presses of Option-Space on virtual time, with the user's Option key on the simulated keyboard and a
// panel, a back history and a cycling list of three rows that note what is done to them.
class PanelPressesTest : public sim::DesktopFixture {
protected:
    // The lambdas read fields declared further down, which are not yet initialised while this
    // member is built, so an effect must not be called during construction. The mask 0x1E0000 is
    // the four bits 0x20000 to 0x100000 and leaves out Caps Lock at 0x10000.
    PanelPresses presses{PanelPresses::Effects{
        .bindingModifiers = [this] { return binding; },
        .modifiersHeld = [] { return platform::events().currentModifierFlags() & 0x1E0000; },
        .burstRunning = [this] { return burst; },
        .panelShown = [this] { return shown; },
        .show = [this] { note("show"); shown = true; },
        .hide =
            [this] {
                note("hide");
                shown = false;
                // Hiding calls back into the object that asked for it, so the count can drop to 0
                // in the middle of a press.
                presses.endHold();
            },
        .stepHistory = [this](int delta) { note(delta > 0 ? "back" : "forward"); },
        .startCycling =
            [this] {
                note("cycle");
                // No row is selected until the first step, which then lands on an end of the list
                // instead of moving past it.
                selection = -1;
            },
        .stepSelection = [this](std::int64_t delta) { step(delta); },
        .selection = [this] { return selection; },
        .confirm = [this] { note("run row " + std::to_string(selection)); },
    }};

    void note(std::string what) { journal.push_back(std::move(what)); }
    void step(std::int64_t delta) {
        // From -1, a forward step gives row 0 and a backward one row 2 of 3. Otherwise the step
        // wraps; adding rows keeps the remainder from being negative: row 0 less 1 is (-1 + 3) % 3
        // = 2.
        if (selection < 0) selection = delta >= 1 ? 0 : rows - 1;
        else selection = ((selection + delta) % rows + rows) % rows;
    }

    // Takes the complete set of flags now held, not a change to it; 0 lets go of everything.
    void hold(std::uint64_t flags) {
        desktop().postEvent(Event{.type = EventType::flagsChanged, .keyCode = leftOptionKey, .modifierFlags = flags});
    }
    void press() { presses.hotkeyPressed(); }
    // A press with Option held, let go right after.
    void tap() {
        hold(option);
        press();
        hold(0);
        // Gives the release time to be noticed, so 0.03 s of any gap between two taps is already
        // spent here.
        loop.advance(0.03);
    }

    std::optional<std::uint64_t> binding = option;
    bool burst = false;
    bool shown = false;
    std::int64_t selection = 0;
    std::int64_t rows = 3;
    Journal journal;
};

TEST_F(PanelPressesTest, ASinglePressShowsThePanelAfterItsDelay) {
    hold(option);
    press();
    EXPECT_EQ(presses.presses(), 1) << "holding";
    loop.advance(0.1);
    hold(0);
    loop.advance(0.03);
    EXPECT_EQ(presses.presses(), 0) << "letting go after one press ends the hold";
    EXPECT_TRUE(journal.empty());
    loop.advance(0.03);
    EXPECT_EQ(journal, Journal{"show"});
    loop.advance(5);
    EXPECT_EQ(journal, Journal{"show"}) << "the panel stays open";
}

TEST_F(PanelPressesTest, ADoublePressBeforeTheShowGoesBackAndNeverShows) {
    tap();
    // The second press comes 0.1 s after the first: within the double press limit and before the
    // show is due, which falls between 0.13 and 0.16 s.
    loop.advance(0.07);
    tap();
    loop.advance(1);
    EXPECT_EQ(journal, (Journal{"hide", "back"}));
    EXPECT_FALSE(presses.showPending());
}

TEST_F(PanelPressesTest, ADoublePressAfterTheShowHidesTheShownPanelAndGoesBack) {
    tap();
    // The gap is now 0.2 s, late enough for the show to have run but still a double press.
    loop.advance(0.17);
    tap();
    EXPECT_EQ(journal, (Journal{"show", "hide", "back"}));
}

TEST_F(PanelPressesTest, APressDuringTheHistorysBurstGoesBackOnceMore) {
    tap();
    loop.advance(0.07);
    tap();
    burst = true;
    // The third press comes 0.83 s after the second, too late for a double press, so only the
    // burst can send it back.
    loop.advance(0.8);
    tap();
    EXPECT_EQ(journal, (Journal{"hide", "back", "hide", "back"}));
}

TEST_F(PanelPressesTest, HoldingForTwoPressesCyclesAndLettingGoGoesBack) {
    hold(option);
    press();
    // 0.3 s would count as a double press for a plain press; with Option still held the hold is
    // judged first, and the press cycles.
    loop.advance(0.3);
    press();
    EXPECT_EQ(presses.presses(), 2);
    EXPECT_EQ(selection, 0) << "the first row of the cycling list";
    hold(0);
    loop.advance(0.03);
    EXPECT_EQ(journal, (Journal{"show", "cycle", "hide", "back"})) << "the first row itself is not run";
    EXPECT_EQ(presses.presses(), 0);
}

TEST_F(PanelPressesTest, HoldingForThreePressesRunsTheSecondRow) {
    hold(option);
    press();
    loop.advance(0.2);
    press();
    press();
    // The second press selects row 0 and the third row 1, so the release confirms instead of going
    // back.
    EXPECT_EQ(selection, 1);
    hold(0);
    loop.advance(0.03);
    EXPECT_EQ(journal, (Journal{"show", "cycle", "run row 1"}));
}

TEST_F(PanelPressesTest, ShiftHeldCyclesFromTheLastRow) {
    // Shift is not watched but only sets the direction, so the presses still count and the first
    // step from no selection takes row 2.
    hold(option | shift);
    press();
    press();
    EXPECT_EQ(selection, 2);
}

TEST_F(PanelPressesTest, CyclingBeforeTheShowStillShowsAndLettingGoThenCancelsIt) {
    hold(option);
    press();
    loop.advance(0.05);
    press();
    EXPECT_EQ(journal, Journal{"cycle"}) << "cycling starts at once";
    loop.advance(0.11);
    EXPECT_EQ(journal, (Journal{"cycle", "show"})) << "the delayed show then shows the cycling list";

    journal.clear();
    hold(0);
    // This release goes back from row 0, giving the first "hide", "back" below. The full second
    // also keeps the next press from being a double press.
    loop.advance(1);
    hold(option);
    press();
    press();
    hold(0);
    loop.advance(1);
    EXPECT_EQ(journal, (Journal{"hide", "back", "cycle", "hide", "back"})) << "a release after cycling cancels the show";
}

TEST_F(PanelPressesTest, APressWhileShownHidesAndEndsTheCount) {
    shown = true;
    hold(option);
    press();
    EXPECT_EQ(journal, Journal{"hide"});
    EXPECT_EQ(presses.presses(), 0) << "hiding ends the count";
    // Had the count survived the hide, this press would start cycling.
    loop.advance(0.2);
    press();
    EXPECT_EQ(journal, (Journal{"hide", "hide", "back"})) << "a plain press again, and a double press";
}

TEST_F(PanelPressesTest, WithOnlyShiftBoundPressesAlternateShowAndHide) {
    binding = shift;
    hold(option | shift);
    press();
    // Gaps of 0.5 s exceed the double press limit and outlast the show delay, so each press finds
    // the panel settled.
    loop.advance(0.5);
    press();
    loop.advance(0.5);
    press();
    loop.advance(0.5);
    EXPECT_EQ(journal, (Journal{"show", "hide", "show"}));
    EXPECT_EQ(presses.presses(), 0) << "nothing is ever counted";
}

TEST_F(PanelPressesTest, GoingForwardHidesAndCancelsTheShow) {
    tap();
    presses.goForward();
    loop.advance(1);
    EXPECT_EQ(journal, (Journal{"hide", "forward"}));
}

TEST_F(PanelPressesTest, TheDelayedShowDiesWithTheCount) {
    // Only the effects a first plain press can reach are given. The show writes to the fixture's
    // journal, which outlives the object, so a timer left running would be seen.
    auto owned = std::make_unique<PanelPresses>(PanelPresses::Effects{
        .bindingModifiers = [] { return std::optional<std::uint64_t>(); },
        .modifiersHeld = [] { return std::uint64_t(0); },
        .burstRunning = [] { return false; },
        .panelShown = [] { return false; },
        .show = [this] { note("show"); },
    });
    owned->hotkeyPressed();
    owned.reset();
    loop.advance(1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace norvale
