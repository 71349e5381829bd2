// The panel's keys: the table of each state as a pure decision, then what the keys do to the panel.

#include "RowActionsFixture.h"

#include "Panel/PanelKeys.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

using State = PanelKeys::State;
using Command = PanelKeys::Command;
using Strings = std::vector<std::string>;

// Single bits, so combinations are made with |: kShift | kCommand is 0x120000.
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kCapsLock = 0x10000;
// macOS sets this bit and kFunction by itself for the arrow keys, so a plain Up arrives with both
// and must still count as unmodified.
constexpr std::uint64_t kNumericPad = 0x200000;
constexpr std::uint64_t kFunction = 0x800000;

// One key means different things by state: 53 cancels a rename, closes the picker or the menu, and
// hides the panel while cycling. Shift, Control, Option and Command have to match exactly, so
// Shift-Return finds no row although plain Return does.
TEST(PanelKeysTable, EachStatesKeys) {
    struct Case {
        State state;
        std::uint16_t key;
        std::uint64_t modifiers;
        // Empty when the state has no row for the key; what then becomes of the key is for
        // swallowsOthers to say.
        std::optional<Command> command;
        // Direction and length of a step: +1 goes down or forward, -1 up or back, and keys 116 and
        // 121 move eight rows at once. Commands without a direction expect 0.
        std::int64_t delta = 0;
    };
    std::vector<Case> cases{
        {State::renaming, 36, 0, Command::commitRename},
        {State::renaming, 76, 0, Command::commitRename},
        {State::renaming, 53, 0, Command::cancelRename},
        {State::renaming, 36, kShift, std::nullopt},
        {State::renaming, 125, 0, std::nullopt},

        {State::cycling, 36, 0, Command::confirm},
        {State::cycling, 53, 0, Command::hide},
        {State::cycling, 125, 0, Command::step, +1},
        {State::cycling, 126, 0, Command::step, -1},
        {State::cycling, 0, 0, std::nullopt},

        {State::picker, 76, 0, Command::openThere},
        {State::picker, 53, 0, Command::closePicker},
        {State::picker, 125, 0, Command::movePicker, +1},
        {State::picker, 126, 0, Command::movePicker, -1},
        {State::picker, 53, kShift, std::nullopt},

        {State::menu, 36, 0, Command::runLine},
        {State::menu, 40, kCommand, Command::closeMenu},
        {State::menu, 53, 0, Command::closeMenu},
        {State::menu, 125, 0, Command::moveMenu, +1},
        {State::menu, 126, 0, Command::moveMenu, -1},
        {State::menu, 36, kCommand, std::nullopt},

        {State::normal, 48, kShift, Command::cycleAccount, -1},
        {State::normal, 48, 0, Command::cycleAccount, +1},
        {State::normal, 40, kCommand, Command::toggleActions},
        {State::normal, 125, 0, Command::move, +1},
        {State::normal, 45, kControl, Command::move, +1},
        {State::normal, 126, 0, Command::move, -1},
        {State::normal, 35, kControl, Command::move, -1},
        {State::normal, 116, 0, Command::move, -8},
        {State::normal, 121, 0, Command::move, +8},
        {State::normal, 36, 0, Command::confirm},
        {State::normal, 76, 0, Command::confirm},
        {State::normal, 36, kCommand, Command::nextAccount},
        {State::normal, 36, kShift, std::nullopt},
        {State::normal, 36, kOption, std::nullopt},
        {State::normal, 53, 0, Command::escape},
        {State::normal, 35, kCommand, Command::togglePin},
        {State::normal, 5, kCommand, Command::nextMode},
        {State::normal, 6, kCommand, Command::undoDelete},
        {State::normal, 8, kShift | kCommand, Command::copy},
        {State::normal, 8, kCommand, std::nullopt},
        {State::normal, 13, kShift | kCommand, Command::closeDuplicates},
        {State::normal, 13, kCommand, Command::closeTab},
        {State::normal, 17, kShift | kCommand, Command::reopenClosed},
        {State::normal, 123, 0, Command::collapse},
        {State::normal, 124, 0, Command::expand},
        {State::normal, 126, kOption | kCommand, Command::movePin, -1},
        {State::normal, 125, kOption | kCommand, Command::movePin, +1},
        {State::normal, 125, kShift, std::nullopt},
        {State::normal, 0, 0, std::nullopt},
        // Caps Lock, fn and the keypad flag change nothing.
        {State::normal, 126, kNumericPad | kFunction, Command::move, -1},
        {State::normal, 35, kCommand | kCapsLock, Command::togglePin},
    };
    for (const Case& test : cases) {
        std::optional<PanelKeys::Row> row = PanelKeys::decide(test.state, test.key, test.modifiers);
        // A mismatch ends the table here, so the command and delta are compared only when both
        // sides have one.
        ASSERT_EQ(row.has_value(), test.command.has_value()) << static_cast<int>(test.state) << " key " << test.key;
        if (!row) continue;
        EXPECT_EQ(row->command, *test.command) << static_cast<int>(test.state) << " key " << test.key;
        EXPECT_EQ(row->delta, test.delta) << static_cast<int>(test.state) << " key " << test.key;
    }
}

// While renaming, other keys have to reach the name field, and in the normal state the search
// field. With the menu open they can still run a command of the normal state, as Command-Return
// does in a test below.
TEST(PanelKeysTable, OnlyCyclingAndThePickerSwallowEveryOtherKey) {
    EXPECT_FALSE(PanelKeys::swallowsOthers(State::renaming));
    EXPECT_TRUE(PanelKeys::swallowsOthers(State::cycling));
    EXPECT_TRUE(PanelKeys::swallowsOthers(State::picker));
    EXPECT_FALSE(PanelKeys::swallowsOthers(State::menu));
    EXPECT_FALSE(PanelKeys::swallowsOthers(State::normal));
}

// The caps that menus and hints show are those of the key that runs the command.
TEST(PanelKeysTable, CapsShowTheKeyThatRunsTheCommand) {
    struct Case {
        Command command;
        std::int64_t delta;
        Strings caps;
    };
    // Caps come in the order ⌥, ⌘, ⇧, then the key. The delta picks between rows of one command:
    // movePin shows ↑ for -1 and ↓ for +1. confirm shows one cap though keys 36 and 76 both run
    // it, and commitRename shows none.
    const std::vector<Case> cases{
        {Command::togglePin, 0, {"⌘", "P"}},
        {Command::movePin, -1, {"⌥", "⌘", "↑"}},
        {Command::movePin, +1, {"⌥", "⌘", "↓"}},
        {Command::reopenClosed, 0, {"⌘", "⇧", "T"}},
        {Command::copy, 0, {"⌘", "⇧", "C"}},
        {Command::closeDuplicates, 0, {"⌘", "⇧", "W"}},
        {Command::closeTab, 0, {"⌘", "W"}},
        {Command::undoDelete, 0, {"⌘", "Z"}},
        {Command::nextAccount, 0, {"⌘", "↩"}},
        {Command::toggleActions, 0, {"⌘", "K"}},
        {Command::confirm, 0, {"↩"}},
        {Command::commitRename, 0, {}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PanelKeys::caps(test.command, test.delta), test.caps) << static_cast<int>(test.command);
    }
}

class PanelKeysTest : public RowActionsFixture {
protected:
    // Goes straight to the model, with no window or monitor between. True means the key was taken,
    // even if nothing came of it; false lets it go on, for instance to the search field.
    bool press(std::uint16_t key, std::uint64_t modifiers = 0) {
        return model->handle(Event{.type = EventType::keyDown, .keyCode = key, .modifierFlags = modifiers});
    }
    // Selects the row with the id; a failure of the test when the rows hold none.
    void select(const std::string& id) {
        // Tries the first 40 positions and leaves the selection on the match. A miss records a
        // failure but doesn't stop the test, which goes on with whatever the last try left
        // selected.
        for (std::int64_t row = 0; row < 40; ++row) {
            model->setSelection(row);
            if (model->selected() && model->selected()->id() == id) return;
        }
        ADD_FAILURE() << "no row " << id;
    }
};

// The first press is spent on the query because there is one; hidden counts the hides, so it rises
// with the second press alone.
TEST_F(PanelKeysTest, EscapeClearsTheQueryThenHidesThePanel) {
    model->setQuery("inbox");
    EXPECT_TRUE(press(53));
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(press(53));
    EXPECT_EQ(hidden, 1);
}

// Both Command-Return and Return hide the panel, but "inbox" is activated once: plain Return
// brought the tab forward, while Command-Return took another way.
TEST_F(PanelKeysTest, ReturnRunsTheRowAndOnlyCommandTakesItToTheNextAccount) {
    select(liveTab("inbox").id());
    EXPECT_FALSE(press(36, kShift));
    EXPECT_FALSE(press(36, kOption));
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(press(36, kCommand));
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    EXPECT_TRUE(press(36));
    EXPECT_EQ(hidden, 2);
    loop.runUntilIdle();
    EXPECT_EQ(chromeSource().activated, (Strings{"inbox"}));
}

// Unlike in the normal state, a letter is taken without reaching the query, and Escape hides the
// panel at the first press.
TEST_F(PanelKeysTest, WhileCyclingEveryKeyIsSwallowed) {
    model->setCycling(true);
    EXPECT_TRUE(press(0));  // "a"
    EXPECT_EQ(model->query(), "");
    EXPECT_TRUE(press(125));
    EXPECT_EQ(model->selection(), 0);
    EXPECT_TRUE(press(53));
    EXPECT_EQ(hidden, 1);
}

TEST_F(PanelKeysTest, WithTheMenuOpenTheArrowsMoveInTheMenuAndDisabledLinesStaySilent) {
    select(liveTab("news").id());  // a Safari tab: its close line is disabled
    std::int64_t row = model->selection();
    EXPECT_TRUE(press(40, kCommand));
    ASSERT_TRUE(model->actionsOpen());
    EXPECT_TRUE(press(125));
    EXPECT_EQ(model->actionSelection(), 1);
    EXPECT_EQ(model->selection(), row);

    std::vector<PanelModel::Action> lines = model->actions(*model->selected());
    // Found by its id, so the test doesn't depend on the order of the lines.
    auto close = std::ranges::find(lines, std::string("close"), &PanelModel::Action::id);
    ASSERT_NE(close, lines.end());
    model->setActionSelection(close - lines.begin());
    // Return on a disabled line is taken but does nothing: the menu stays open and no tab is
    // closed.
    EXPECT_TRUE(press(36));
    EXPECT_TRUE(model->actionsOpen());
    EXPECT_TRUE(safariSource().closedTabs.empty());

    // Command-Return isn't the menu's: it goes on to the next account.
    EXPECT_TRUE(press(36, kCommand));
    EXPECT_EQ(hidden, 1);
}

TEST_F(PanelKeysTest, ReturnInTheMenuRunsTheHighlightedLine) {
    select(liveTab("inbox").id());
    press(40, kCommand);
    std::vector<PanelModel::Action> lines = model->actions(*model->selected());
    auto copy = std::ranges::find(lines, std::string("copy"), &PanelModel::Action::id);
    ASSERT_NE(copy, lines.end());
    model->setActionSelection(copy - lines.begin());
    // Key 76 counts as Return here too. Running the line closes the menu as well as filling the
    // pasteboard.
    EXPECT_TRUE(press(76));
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_EQ(pasteboardText(), "https://mail.example.com/inbox");
}

// The two keys are taken only where they change something: Left on a saved window that is already
// closed, and both keys on a tab, return false, so the search field can use them for its caret.
TEST_F(PanelKeysTest, LeftAndRightOpenAndCloseASavedWindowAndOtherwiseGoToTheField) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    model->setMode(PanelModel::Mode::saved);
    select("saved|" + trip.id.text());
    EXPECT_FALSE(press(123));
    EXPECT_TRUE(press(124));
    EXPECT_TRUE(model->expanded().contains(trip.id));
    // Selected afresh by id, so the test doesn't rest on where the selection went when the window
    // was expanded.
    select("saved|" + trip.id.text());
    EXPECT_TRUE(press(123));
    EXPECT_FALSE(model->expanded().contains(trip.id));

    model->setMode(PanelModel::Mode::all);
    select(liveTab("inbox").id());
    EXPECT_FALSE(press(123));
    EXPECT_FALSE(press(124));
}

// The Safari tab can't be closed, yet Command-W is still taken and goes no further. Closing the
// Chrome tab leaves the panel open, as hidden stays 0.
TEST_F(PanelKeysTest, CommandWClosesOnlyWhereTheBrowserCanAndIsAlwaysSwallowed) {
    select(liveTab("news").id());
    EXPECT_TRUE(press(13, kCommand));
    select(liveTab("inbox").id());
    EXPECT_TRUE(press(13, kCommand));
    loop.runUntilIdle();
    EXPECT_TRUE(safariSource().closedTabs.empty());
    EXPECT_EQ(chromeSource().closedTabs, (Strings{"inbox"}));
    EXPECT_EQ(hidden, 0);
}

TEST_F(PanelKeysTest, CommandGFiveTimesComesBackToTheStartingMode) {
    std::vector<PanelModel::Mode> seen;
    for (int press = 0; press < 5; ++press) {
        // The loop's counter hides the fixture's method of the same name, hence this->.
        EXPECT_TRUE(this->press(5, kCommand));
        seen.push_back(model->mode());
    }
    using Mode = PanelModel::Mode;
    // The start is all, so the fifth step wraps around from saved.
    EXPECT_EQ(seen, (std::vector<Mode>{Mode::bySite, Mode::byWindow, Mode::byApp, Mode::saved, Mode::all}));
}

// Shift-Return and Command-Escape aren't the rename's keys and go to the field. Committing stores
// the typed text as the name; Escape drops "Elsewhere", and the earlier "Holiday" stands.
TEST_F(PanelKeysTest, RenamingTakesReturnAndEscapeAndLeavesTheRestToTheNameField) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    model->beginRename(trip);
    model->setRenameText("Holiday");
    EXPECT_FALSE(press(0));
    EXPECT_FALSE(press(36, kShift));
    EXPECT_FALSE(press(53, kCommand));
    EXPECT_TRUE(press(76));
    EXPECT_FALSE(model->isRenaming());
    EXPECT_EQ(saved.entries().front().name, "Holiday");

    // Read again from the store, because trip is a copy that still has the old name.
    model->beginRename(saved.entries().front());
    model->setRenameText("Elsewhere");
    EXPECT_TRUE(press(53));
    EXPECT_FALSE(model->isRenaming());
    EXPECT_EQ(saved.entries().front().name, "Holiday");
}

// Command-W is the telling key: in the normal state it would close the selected tab, but with the
// picker open it must be taken without doing so.
TEST_F(PanelKeysTest, ThePickerSwallowsEveryKey) {
    select(liveTab("inbox").id());
    model->chooseDestination();
    ASSERT_TRUE(model->destinations());
    EXPECT_TRUE(press(0));
    EXPECT_TRUE(press(13, kCommand));
    EXPECT_TRUE(chromeSource().closedTabs.empty());
    EXPECT_TRUE(press(53));
    EXPECT_FALSE(model->destinations());
}

// A tab gives its one address; a saved window gives the links of its tabs in their order, with a
// line break between them and none at the end.
TEST_F(PanelKeysTest, ShiftCommandCCopiesTheAddressOrASavedWindowsLinks) {
    select(liveTab("docs").id());
    EXPECT_TRUE(press(8, kShift | kCommand));
    EXPECT_EQ(pasteboardText(), "https://docs.example.com/");

    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/", "https://hotel.example.com/"});
    model->setMode(PanelModel::Mode::saved);
    select("saved|" + trip.id.text());
    EXPECT_TRUE(press(8, kShift | kCommand));
    EXPECT_EQ(pasteboardText(), "https://air.example.com/\nhttps://hotel.example.com/");
}

TEST_F(PanelKeysTest, PinUndoAndReopenKeys) {
    select(liveTab("docs").id());
    EXPECT_TRUE(press(35, kCommand));
    ASSERT_EQ(pins.pins().size(), 1u);
    EXPECT_EQ(pins.pins().front().url, "https://docs.example.com/");

    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    // Removed through the store first, so that Command-Z has a deletion to take back; the count of
    // 1 afterwards shows the window returned.
    ASSERT_TRUE(saved.remove(trip, true));
    EXPECT_TRUE(press(6, kCommand));
    EXPECT_EQ(saved.entries().size(), 1u);

    // Taken even with nothing to reopen, but then the panel stays up; once a closed tab is
    // recorded, the same keys hide it.
    EXPECT_TRUE(press(17, kShift | kCommand));  // nothing closed yet
    EXPECT_EQ(hidden, 0);
    closedTabs.record(chromeTab(5, "weather", "Weather", "https://weather.example.com/"));
    EXPECT_TRUE(press(17, kShift | kCommand));
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace norvale::testing
