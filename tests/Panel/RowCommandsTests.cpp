// What the action lines run, against the simulated Mac and browser sources that record each command:
// saving, updating and closing windows (and what a refusal leaves behind), closing tabs, copying
// addresses, renaming, deleting and undoing, pinning and moving pins, and the lines on other apps.

#include "RowActionsFixture.h"

#include "Platform/Sim/SimDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale::testing {
namespace {

using Strings = std::vector<std::string>;
using CallKind = sim::SimDesktop::CallKind;

SourceFailure refusal() { return ScriptRunner::Failure{.number = -10000, .message = "the browser refused"}; }

// A line is run by its id, then the loop is drained, and then the stores and the sources' records
// are read, because saving, closing and raising finish on the loop. Where the panel should hide at
// once, hidden is read before the loop runs; it counts up over a whole test.
class RowCommandsTest : public RowActionsFixture {
protected:
    Item windowRow() { return Item{liveWindow(chrome.bundleID, 1)}; }
    // The requests of that kind the program made of the desktop, by what they name.
    Strings calls(CallKind kind) {
        // Listed in the order they were made. A call without a name is given by its process id, so
        // quitting shows up as a decimal number and revealing as a path.
        Strings named;
        for (const auto& call : desktop().calls()) {
            if (call.kind == kind) named.push_back(call.name.empty() ? std::to_string(call.pid) : call.name);
        }
        return named;
    }
};

TEST_F(RowCommandsTest, SaveWindowKeepsThePanelOpenAndMarksTheWindowAndItsSavedWindow) {
    runLine(windowRow(), "save");
    loop.runUntilIdle();

    EXPECT_EQ(hidden, 0);
    ASSERT_EQ(saved.entries().size(), 1u);
    const SavedWindow& added = saved.entries().front();
    EXPECT_EQ(added.linkedWindow, "com.google.Chrome|1");
    // One save leaves two marks: the window's key, made of browser and window number, and the id
    // of the new saved window, so the rows of both can show it.
    EXPECT_EQ(model->justSaved(), (std::set<std::string>{"com.google.Chrome|1", added.id.text()}));
}

TEST_F(RowCommandsTest, ASaveTheFileRefusedMarksNothing) {
    // Broken before the save runs. The entry list staying empty shows that the store drops a saved
    // window it could not write instead of keeping it in memory.
    breakSavedWindowsFile();
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    EXPECT_TRUE(saved.entries().empty());
    EXPECT_TRUE(model->justSaved().empty());
}

TEST_F(RowCommandsTest, UpdateMarksTheRowsSavedOnlyWhenTheUpdateWasWritten) {
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    SavedWindow linked = saved.entries().front();
    // Clears the marks of the first save; without it the check below would find them and say
    // nothing about the update.
    model->reset();

    breakSavedWindowsFile();
    runLine(windowRow(), "save");  // now "Update Saved Window"
    loop.runUntilIdle();
    EXPECT_TRUE(model->justSaved().empty());
    EXPECT_EQ(saved.entries().front(), linked);
}

TEST_F(RowCommandsTest, UpdateMarksTheRowsWhenItWorked) {
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    model->reset();
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    EXPECT_EQ(model->justSaved(), (std::set<std::string>{"com.google.Chrome|1", saved.entries().front().id.text()}));
    // The second run updates the linked entry rather than adding another.
    EXPECT_EQ(saved.entries().size(), 1u);
}

TEST_F(RowCommandsTest, SaveAndCloseHidesThePanelClosesTheWindowAndLetsGoOfIt) {
    runLine(windowRow(), "saveClose");
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();

    EXPECT_EQ(chromeSource().closedWindows, (std::vector<std::int64_t>{1}));
    ASSERT_EQ(saved.entries().size(), 1u);
    // Closing takes the link off the saved window, which then stands for no open window. The marks
    // are absent too, unlike after a plain save.
    EXPECT_EQ(saved.entries().front().linkedWindow, std::nullopt);
    EXPECT_TRUE(model->justSaved().empty());
}

TEST_F(RowCommandsTest, AWindowThatRefusesToCloseStaysLinkedToItsSavedWindow) {
    // The close alone is refused. The save before it still goes through, so there is one entry,
    // still linked because its window is still open.
    chromeSource().closeAnswer = std::unexpected(refusal());
    runLine(windowRow(), "saveClose");
    loop.runUntilIdle();
    ASSERT_EQ(saved.entries().size(), 1u);
    EXPECT_EQ(saved.entries().front().linkedWindow, "com.google.Chrome|1");
    // So the menu goes on offering the update, not a second saved window.
    EXPECT_EQ(linesOf(windowRow()).at(2), "save|Update Saved Window||0");

    runLine(windowRow(), "saveClose");  // now "Update Saved Window and Close"
    loop.runUntilIdle();
    // The source records a close even when it refuses it, hence two entries for two tries. The
    // second try updates the entry and leaves the link alone.
    EXPECT_EQ(chromeSource().closedWindows, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(saved.entries().front().linkedWindow, "com.google.Chrome|1");
}

TEST_F(RowCommandsTest, UpdateAndCloseClosesTheWindowAndLetsGoOfIt) {
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    runLine(windowRow(), "saveClose");
    loop.runUntilIdle();
    EXPECT_EQ(chromeSource().closedWindows, (std::vector<std::int64_t>{1}));
    ASSERT_EQ(saved.entries().size(), 1u);
    EXPECT_EQ(saved.entries().front().linkedWindow, std::nullopt);
}

TEST_F(RowCommandsTest, ASaveThatFailsLeavesTheWindowOpen) {
    breakSavedWindowsFile();
    runLine(windowRow(), "saveClose");
    loop.runUntilIdle();
    // The window is closed only after its tabs are written. The other order would lose them
    // whenever the file can't be written.
    EXPECT_TRUE(chromeSource().closedWindows.empty());
}

TEST_F(RowCommandsTest, SaveAsNewWindowSetAddsASecondSavedWindow) {
    runLine(windowRow(), "save");
    loop.runUntilIdle();
    // This line is offered for a window that is already linked, which is why a plain save comes
    // first.
    runLine(windowRow(), "saveNew");
    loop.runUntilIdle();
    EXPECT_EQ(saved.entries().size(), 2u);
    EXPECT_EQ(hidden, 0);
}

TEST_F(RowCommandsTest, CloseTabKeepsThePanelOpenAndShowWindowHidesIt) {
    runLine(Item{liveTab("inbox")}, "close");
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(chromeSource().closedTabs, (Strings{"inbox"}));

    runLine(Item{liveTab("docs")}, "show");
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    EXPECT_EQ(chromeSource().raised, (std::vector<std::int64_t>{1}));
}

TEST_F(RowCommandsTest, CopiedAddressesAreReadBackFromThePasteboard) {
    runLine(Item{liveTab("inbox")}, "copy");
    // No loop run is needed: the text is on the pasteboard when the line returns. Several
    // addresses are joined by newlines with none at the end, so three addresses hold two.
    EXPECT_EQ(pasteboardText(), "https://mail.example.com/inbox");

    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/", "https://hotel.example.com/", "https://car.example.com/"});
    runLine(Item{trip}, "copyAll");
    EXPECT_EQ(pasteboardText(), "https://air.example.com/\nhttps://hotel.example.com/\nhttps://car.example.com/");
    EXPECT_EQ(hidden, 0);
}

TEST_F(RowCommandsTest, RenamingTrimsTheNameAndGivesTheFocusBack) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    std::int64_t focus = model->focusToken();
    model->toggleActions();
    runLine(Item{trip}, "rename");
    EXPECT_TRUE(model->isRenaming());
    EXPECT_EQ(model->renameText(), "Trip");
    EXPECT_FALSE(model->actionsOpen());

    model->setRenameText("  Holiday \n");
    model->commitRename();
    EXPECT_FALSE(model->isRenaming());
    EXPECT_EQ(saved.entries().front().name, "Holiday");
    // The token goes up once by the end of a rename. The two cases below each add one, a cancel as
    // much as a commit, so it ends at +3.
    EXPECT_EQ(model->focusToken(), focus + 1);

    struct Case {
        const char* what;
        std::string typed;
        bool commits;
    };
    // Blank text trims to nothing and is then dropped, so a saved window keeps its name. That
    // counts as no change rather than a failure, so nothing beeps.
    for (const Case& test : std::vector<Case>{{"white space only", " \n\t", true}, {"Escape", "Elsewhere", false}}) {
        model->beginRename(saved.entries().front());
        model->setRenameText(test.typed);
        test.commits ? model->commitRename() : model->cancelRename();
        EXPECT_FALSE(model->isRenaming()) << test.what;
        EXPECT_EQ(saved.entries().front().name, "Holiday") << test.what;
    }
    EXPECT_EQ(model->focusToken(), focus + 3);
    EXPECT_EQ(beeps, 0);
}

TEST_F(RowCommandsTest, ARenameTheFileRefusedBeepsAndKeepsTheOldName) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    breakSavedWindowsFile();
    model->beginRename(trip);
    model->setRenameText("Holiday");
    model->commitRename();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(model->isRenaming());
    EXPECT_EQ(saved.entries().front().name, "Trip");
}

TEST_F(RowCommandsTest, UndoAfterDeletePutsTheSavedWindowBackInPlaceAndSelectsIt) {
    savedWindow("Music", {"https://music.example.com/"});
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    // Trip is the middle one of three, so putting it back at either end would show at position 1.
    savedWindow("Garden", {"https://garden.example.com/"});
    model->setMode(PanelModel::Mode::saved);

    runLine(Item{trip}, "delete");
    EXPECT_EQ(saved.entries().size(), 2u);
    EXPECT_EQ(hidden, 0);

    model->undoDelete();
    ASSERT_EQ(saved.entries().size(), 3u);
    EXPECT_EQ(saved.entries().at(1).id, trip.id);
    std::optional<Item> selected = model->selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id(), "saved|" + trip.id.text());

    // Nothing left to undo: nothing happens.
    model->setSelection(0);
    model->undoDelete();
    EXPECT_EQ(model->selection(), 0);
}

TEST_F(RowCommandsTest, PinningAWindowWhenNineSlotsAreTakenBeeps) {
    runLine(windowRow(), "pin");
    EXPECT_EQ(beeps, 0);
    ASSERT_EQ(pins.pins().size(), 1u);
    EXPECT_EQ(pins.pins().front().window->key, "window|com.google.Chrome|1");
    EXPECT_EQ(linesOf(windowRow()).front(), "pin|Unpin|⌘P|0");
    runLine(windowRow(), "pin");
    EXPECT_TRUE(pins.pins().empty());

    pinPages(9);
    // With nine pins the line is disabled, so togglePin is called directly. It has to keep the
    // limit itself: one beep, and still nine pins.
    model->togglePin(windowRow());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(pins.pins().size(), 9u);
}

TEST_F(RowCommandsTest, AMovedPinKeepsItsRowSelectedAndStopsAtTheEnds) {
    pinPages(3);
    auto order = [&] {
        Strings urls;
        for (const Pin& pin : pins.pins()) urls.push_back(pin.url);
        return urls;
    };
    const Strings start = order();
    // The row number of a pin depends on what the list shows above it, so the selection is tried
    // from 0 to 19 until the wanted id turns up, and is left there. If no row matches, the failure
    // is recorded and the selection stays on the last row tried.
    auto selectPin = [&](std::size_t position) {
        std::string id = "pin|" + pins.pins().at(position).id.text();
        for (std::int64_t row = 0; row < 20; ++row) {
            model->setSelection(row);
            if (model->selected() && model->selected()->id() == id) return;
        }
        ADD_FAILURE() << "no row " << id;
    };

    selectPin(0);
    // A move up from the top leaves the order at 0 1 2, and the move down then gives 1 0 2. The
    // selection follows the pin to its new row; had it kept the row number, it would now be on
    // start[1].
    model->movePin(-1);
    EXPECT_EQ(order(), start);
    model->movePin(+1);
    EXPECT_EQ(order(), (Strings{start[1], start[0], start[2]}));
    ASSERT_TRUE(model->selected());
    EXPECT_EQ(model->selected()->as<Item::PinRow>()->pin.url, start[0]);

    selectPin(2);
    model->movePin(+1);
    EXPECT_EQ(order(), (Strings{start[1], start[0], start[2]}));

    // Moving a pin through its line while another row is selected leaves the selection.
    model->setSelection(0);
    std::string selected = model->selected()->id();
    // This form names the pin, so it works whatever is selected. Position 2 holds start[2], and
    // one step up turns 1 0 2 into 1 2 0.
    model->movePin(pins.pins().at(2), -1);
    EXPECT_EQ(order(), (Strings{start[1], start[2], start[0]}));
    EXPECT_EQ(model->selected()->id(), selected);
}

TEST_F(RowCommandsTest, ReopenClosedTakesTheSelectedClosedTabElseTheNewest) {
    model->reopenClosed();
    EXPECT_EQ(hidden, 0);

    closedTabs.record(chromeTab(5, "old", "Old forum", "https://forum.example.com/"));
    closedTabs.record(chromeTab(5, "weather", "Weather", "https://weather.example.com/"));
    model->reopenClosed();
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    ASSERT_FALSE(chromeSource().opened.empty());
    EXPECT_EQ(chromeSource().opened.back(), "https://weather.example.com/");
}

TEST_F(RowCommandsTest, LinesOnOtherAppsReachTheDesktop) {
    int notes = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Notes", .name = "Notes"});
    AppWindow ideas{.pid = notes, .bundleID = "com.example.Notes", .appName = "Notes", .title = "Ideas"};
    RunningApp app{.pid = notes, .bundleID = "com.example.Notes", .name = "Notes"};
    InstalledApp designer{.url = "/Applications/Designer.app", .bundleID = "com.example.Designer", .name = "Designer"};

    runLine(Item{app}, "hide");
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().app(notes)->hidden);
    runLine(Item{app}, "show");
    // Hiding an app left the panel open, so the count reaches 1 only here. Reveal brings it to 2,
    // and Quit leaves it there.
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    EXPECT_FALSE(desktop().app(notes)->hidden);
    EXPECT_EQ(calls(CallKind::yieldActivation).size(), 1u);

    runLine(Item{designer}, "reveal");
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(calls(CallKind::revealInFileViewer), (Strings{"/Applications/Designer.app"}));

    runLine(Item{ideas}, "quit");
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(calls(CallKind::terminate), (Strings{std::to_string(notes)}));
}

TEST_F(RowCommandsTest, MinimizeAndCloseWindowActOnTheWindowTheLastReadSaw) {
    int notes = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Notes", .name = "Notes"});
    std::uint32_t ideas = desktop().addWindow(
        sim::SimDesktop::Window{.pid = notes, .frame = Rect{{100, 100}, {800, 600}}, .title = "Ideas"});
    std::uint32_t shopping = desktop().addWindow(
        sim::SimDesktop::Window{.pid = notes, .frame = Rect{{120, 120}, {800, 600}}, .title = "Shopping"});
    // The windows are on the desktop already, but apps.windows() lists them only after this read
    // has run on the loop.
    spawn(apps.refresh());
    loop.runUntilIdle();
    auto row = [&](std::uint32_t number) {
        for (const AppWindow& window : apps.windows()) {
            if (window.windowID == number) return Item{window};
        }
        ADD_FAILURE() << "no app window " << number;
        return Item{AppWindow{}};
    };

    // Both windows belong to one process, so the process id alone can't pick the right one. A
    // mix-up of the two would show in the checks below.
    runLine(row(ideas), "minimize");
    runLine(row(shopping), "closeWindow");
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().window(ideas)->minimized);
    EXPECT_FALSE(desktop().window(shopping));
    EXPECT_EQ(hidden, 0);
}

TEST_F(RowCommandsTest, TheDuplicatesLineClosesTheExtraCopiesAndKeepsThePanelOpen) {
    scripted(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(1, "inbox", "Inbox", "https://mail.example.com/inbox", true),
        chromeTab(1, "again", "Inbox", "https://mail.example.com/inbox"),
    };
    refresh();
    runLine(Item{liveTab("inbox")}, "duplicates");
    loop.runUntilIdle();
    // Two tabs with one address leave one extra. The count is checked, not which of the two went.
    EXPECT_EQ(chromeSource().closedTabs.size(), 1u);
    EXPECT_EQ(hidden, 0);
}

// A model with the program's own app opener, which wakes a pinned window's app.
class AppOpenerTest : public RowCommandsTest {
protected:
    void openWindowPinOf(const std::string& app) {
        std::shared_ptr<PanelModel> own = PanelModel::make(stores(installed));
        // The pin below has a window without a key, so there is no open window to raise and
        // opening it must wake the app. The callback is set before that and does nothing, which
        // leaves the fixture's hidden count alone.
        own->onDone = [] {};
        own->open(Pin{.id = Uuid::random(), .browser = app, .title = "Somewhere",
                      .window = PinnedWindow{.appName = "Somewhere"}});
        // The wake-up looks for the window twice, then lets go of the model.
        loop.advance(6);
    }
};

TEST_F(AppOpenerTest, ARunningAppIsShownAndBroughtForward) {
    int notes = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Notes", .name = "Notes", .hidden = true});
    // The app starts hidden, so each step can be seen: it is unhidden, activation is yielded to it
    // and it ends up frontmost. As it already runs, nothing is launched.
    openWindowPinOf("com.example.Notes");
    EXPECT_FALSE(desktop().app(notes)->hidden);
    EXPECT_EQ(calls(CallKind::yieldActivation).size(), 1u);
    EXPECT_EQ(desktop().frontmostPid(), notes);
    EXPECT_TRUE(calls(CallKind::openApplication).empty());
}

TEST_F(AppOpenerTest, AnAppThatIsNotRunningIsLaunchedAndAnUnknownOneLeftAlone) {
    // An app that isn't running is found through its bundle, so Designer is registered and Unknown
    // is not. Recorded calls add up over the test, so the single entry at the end also covers the
    // unknown app.
    sim::SimDesktop::Bundle designer{.path = "/Applications/Designer.app"};
    designer.info.identifier = "com.example.Designer";
    designer.info.name = "Designer";
    desktop().addBundle(designer);

    openWindowPinOf("com.example.Unknown");
    EXPECT_TRUE(calls(CallKind::openApplication).empty());
    openWindowPinOf("com.example.Designer");
    EXPECT_EQ(calls(CallKind::openApplication), (Strings{"/Applications/Designer.app"}));
}

}  // namespace
}  // namespace norvale::testing
