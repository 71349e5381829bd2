// The lines of a row's actions menu: the lines of each kind of row with their key caps, groups and
// disabled forms, the save lines of a window, the pin line as the slots fill up, and the lines every row
// may get.

#include "RowActionsFixture.h"

#include "Runtime/Localized.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

using Strings = std::vector<std::string>;

// Expected lines are written as id|title|key caps|group, with "(off)" after the group when the
// line is disabled. A line without a key leaves that field empty, so "show|Show Window||0" is Show
// Window, no key, group 0.
class RowActionsTest : public RowActionsFixture {};

TEST_F(RowActionsTest, LinesOfEachKindOfRow) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/", "https://hotel.example.com/"});
    // Pinned before the table is built: with one slot taken, the rows that can still be pinned
    // offer ⌥2, and the row of docs itself offers Unpin. The same pin makes the last row of the
    // table, where being the sole pin turns both moves off.
    pins.toggle(liveTab("docs"));
    Pin pinned = pins.pins().front();
    AppWindow notes{.pid = 4242, .bundleID = "com.example.Notes", .appName = "Notes", .title = "Ideas", .windowID = 77};
    RunningApp player{.pid = 4343, .bundleID = "com.example.Player", .name = "Player"};
    InstalledApp designer{.url = "/Applications/Designer.app", .bundleID = "com.example.Designer", .name = "Designer"};

    struct Case {
        const char* what;
        Item row;
        Strings lines;
    };
    // Lines are compared in menu order. Trip holds two tabs: index 1 is its last tab and gets the
    // tab lines, while index 2 is one past the end and gets an empty menu. A window that can't be
    // saved keeps one disabled save line saying why and has no save-and-close line. Trip was never
    // deleted, so its undo row falls back to plain Undo.
    std::vector<Case> cases{
        {"a tab of a browser that closes tabs", Item{liveTab("inbox")},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "save|Save Its Window||0", "saveClose|Save and Close Its Window||0",
          "close|Close Tab|⌘W|1", "copy|Copy Link|⌘⇧C|1", "next|Open in Next Account|⌘↩|2", "openIn|Open in…||2"}},
        {"a tab of a browser that can't close tabs", Item{liveTab("news")},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "save|Save Its Window||0", "saveClose|Save and Close Its Window||0",
          "close|Close Tab (not in Safari)|⌘W|1 (off)", "copy|Copy Link|⌘⇧C|1", "next|Open in Next Account|⌘↩|2",
          "openIn|Open in…||2"}},
        {"a pinned tab's row", Item{liveTab("docs")},
         {"pin|Unpin|⌘P|0", "show|Show Window||0", "save|Save Its Window||0", "saveClose|Save and Close Its Window||0",
          "close|Close Tab|⌘W|1", "copy|Copy Link|⌘⇧C|1", "next|Open in Next Account|⌘↩|2", "openIn|Open in…||2"}},
        {"a browser window", Item{liveWindow(chrome.bundleID, 1)},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "save|Save Window||0", "saveClose|Save and Close Window||0"}},
        {"a private window", Item{liveWindow(chrome.bundleID, 2)},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "save|Can't Save a Private Window||0 (off)"}},
        {"a window whose tabs can't be read", Item{liveWindow(safariID, 11)},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "save|Can't Save a Window of Safari||0 (off)"}},
        {"a saved window that isn't open", Item{trip},
         {"reopen|Reopen||0", "reopenIn|Reopen in…||0", "rename|Rename||1", "copyAll|Copy Links|⌘⇧C|1",
          "delete|Delete||1"}},
        {"a tab of a saved window", Item{Item::SavedTabRow{trip, 1}},
         {"open|Open Tab||0", "copy|Copy Link|⌘⇧C|1", "next|Open in Next Account|⌘↩|2", "openIn|Open in…||2"}},
        {"a tab past the end of its saved window", Item{Item::SavedTabRow{trip, 2}}, {}},
        {"the undo row with nothing to undo", Item{Item::UndoRow{trip}}, {"undo|Undo|⌘Z|0"}},
        {"the lead to every saved window", Item{Item::ShowAllSaved{7}}, {"showAll|Show All Saved||0"}},
        {"the lead to every window", Item{Item::ShowAllWindows{7}}, {"showAll|Show All Windows||0"}},
        {"a window of another app", Item{notes},
         {"pin|Pin as ⌥2|⌘P|0", "show|Show Window||0", "minimize|Minimize||1", "closeWindow|Close Window||1",
          "hide|Hide App||2", "quit|Quit App||2"}},
        {"an app without windows", Item{player}, {"show|Bring Forward||0", "hide|Hide App||2", "quit|Quit App||2"}},
        {"an installed app", Item{designer}, {"open|Open App||0", "reveal|Show in Finder||2"}},
        {"a pin of a page that isn't open", Item{Item::PinRow{pinned, std::nullopt}},
         {"pin|Unpin|⌘P|0", "up|Move Up|⌥⌘↑|0 (off)", "down|Move Down|⌥⌘↓|0 (off)", "copy|Copy Link|⌘⇧C|1",
          "next|Open in Next Account|⌘↩|2", "openIn|Open in…||2"}},
    };
    for (const Case& test : cases) EXPECT_EQ(linesOf(test.row), test.lines) << test.what;
}

TEST_F(RowActionsTest, AClosedTabRowReopensFirstAndNotAgainAtTheEnd) {
    closedTabs.record(chromeTab(5, "old", "Old forum", "https://forum.example.com/"));
    closedTabs.record(chromeTab(5, "weather", "Weather", "https://weather.example.com/"));
    ClosedTab older = closedTabs.entries().at(1);

    Strings lines = linesOf(Item{older});
    EXPECT_EQ(lines.front(), "reopen|Reopen Closed Tab|⌘⇧T|0");
    // Counting by the id and its bar finds a second reopen line under any title or group, and does
    // not take reopenIn for one. A closed tab's row has the line at its head in group 0 and drops
    // the closing one of group 3.
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("reopen|"); }), 1);

    // Every other row ends on the newest closed tab.
    EXPECT_EQ(linesOf(Item{liveWindow(chrome.bundleID, 1)}).back(), "reopen|Reopen Closed Tab|⌘⇧T|3");
}

TEST_F(RowActionsTest, WhileDuplicatesExistEveryRowCarriesTheirLine) {
    // Three tabs share one address and one of them is kept, so the line counts 3 - 1 = 2
    // duplicates.
    scripted(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(1, "inbox", "Inbox", "https://mail.example.com/inbox", true),
        chromeTab(1, "again", "Inbox", "https://mail.example.com/inbox"),
        chromeTab(1, "thrice", "Inbox", "https://mail.example.com/inbox"),
    };
    refresh();
    // The tabs that went away are now closed tabs, so the reopen line follows.
    ASSERT_FALSE(closedTabs.entries().empty());
    RunningApp player{.pid = 4343, .bundleID = "com.example.Player", .name = "Player"};

    // The app has no tab of its own and still gets the duplicates line. That line's group 1 comes
    // after the app's group 2 lines, so the order of the lines doesn't follow the group numbers.
    EXPECT_EQ(linesOf(Item{player}),
              (Strings{"show|Bring Forward||0", "hide|Hide App||2", "quit|Quit App||2",
                       "duplicates|Close 2 Duplicates|⌘⇧W|1", "reopen|Reopen Closed Tab|⌘⇧T|3"}));
    Strings window = linesOf(Item{liveWindow(chrome.bundleID, 1)});
    EXPECT_EQ(Strings(window.end() - 2, window.end()),
              (Strings{"duplicates|Close 2 Duplicates|⌘⇧W|1", "reopen|Reopen Closed Tab|⌘⇧T|3"}));
    Strings tab = linesOf(Item{liveTab("again")});
    // On a tab's row the duplicates line stands within group 1, ahead of Copy Link, so five lines
    // are taken from the end to show its place.
    EXPECT_EQ(Strings(tab.end() - 5, tab.end()),
              (Strings{"duplicates|Close 2 Duplicates|⌘⇧W|1", "copy|Copy Link|⌘⇧C|1", "next|Open in Next Account|⌘↩|2",
                       "openIn|Open in…||2", "reopen|Reopen Closed Tab|⌘⇧T|3"}));
}

TEST_F(RowActionsTest, ThePinLineNamesTheNextSlotUntilNineAreTaken) {
    struct Case {
        int pinned;
        const char* line;
    };
    // The slot offered is the number of pins plus one: 4 pins give ⌥5 and 8 give ⌥9. With 9 there
    // is no free slot, so the line loses its key cap as well as being disabled.
    std::vector<Case> cases{
        {0, "pin|Pin as ⌥1|⌘P|0"},
        {4, "pin|Pin as ⌥5|⌘P|0"},
        {8, "pin|Pin as ⌥9|⌘P|0"},
        {9, "pin|Pin (all nine slots taken)||0 (off)"},
    };
    for (const Case& test : cases) {
        // Each case starts from no pins, or the counts would add up. Removing changes the store's
        // list, so the loop walks a copy of it.
        for (const Pin& pin : std::vector<Pin>(pins.pins())) pins.remove(pin);
        pinPages(test.pinned);
        EXPECT_EQ(linesOf(Item{liveTab("inbox")}).front(), test.line) << test.pinned << " pins, tab";
        EXPECT_EQ(linesOf(Item{liveWindow(chrome.bundleID, 1)}).front(), test.line) << test.pinned << " pins, window";
    }
    // A pinned tab can still be unpinned when every slot is taken.
    for (const Pin& pin : std::vector<Pin>(pins.pins())) pins.remove(pin);
    pins.toggle(liveTab("inbox"));
    pinPages(8);
    EXPECT_EQ(linesOf(Item{liveTab("inbox")}).front(), "pin|Unpin|⌘P|0");
}

TEST_F(RowActionsTest, MoveUpAndDownAreOffAtTheEndsOfThePins) {
    pinPages(3);
    auto moves = [&](std::size_t position) {
        Strings lines = linesOf(Item{Item::PinRow{pins.pins().at(position), std::nullopt}});
        return Strings(lines.begin() + 1, lines.begin() + 3);
    };
    // Of three pins, position 0 can't go up, position 2 can't go down and position 1 can do both.
    // A move that is impossible is disabled rather than left out, so the menu keeps its length.
    EXPECT_EQ(moves(0), (Strings{"up|Move Up|⌥⌘↑|0 (off)", "down|Move Down|⌥⌘↓|0"}));
    EXPECT_EQ(moves(1), (Strings{"up|Move Up|⌥⌘↑|0", "down|Move Down|⌥⌘↓|0"}));
    EXPECT_EQ(moves(2), (Strings{"up|Move Up|⌥⌘↑|0", "down|Move Down|⌥⌘↓|0 (off)"}));
}

TEST_F(RowActionsTest, SaveLinesByTheWindowsState) {
    BrowserWindow work = liveWindow(chrome.bundleID, 1);
    struct Case {
        const char* what;
        std::optional<BrowserWindow> window;
        bool onTab;
        Strings lines;
    };
    // None of these windows has a saved window yet. The flag picks the wording for a window that
    // can be saved: Its Window on a tab's row, Window on the window's own.
    std::vector<Case> unlinked{
        {"no open window", std::nullopt, true, {"save|Save Its Window||0 (off)"}},
        {"a private window", liveWindow(chrome.bundleID, 2), false, {"save|Can't Save a Private Window||0 (off)"}},
        {"tabs without addresses", liveWindow(safariID, 11), true, {"save|Can't Save a Window of Safari||0 (off)"}},
        {"on a tab's row", work, true, {"save|Save Its Window||0", "saveClose|Save and Close Its Window||0"}},
        {"on the window's row", work, false, {"save|Save Window||0", "saveClose|Save and Close Window||0"}},
    };
    for (const Case& test : unlinked) EXPECT_EQ(describe(model->saveActions(test.window, test.onTab)), test.lines) << test.what;

    // Once saved, the window stands for its saved window on any row.
    model->runner().save(work);
    loop.runUntilIdle();
    // The first two lines turn into updates but keep the ids save and saveClose. A linked window
    // also gets a third line, which saves it apart from the saved window it already has.
    Strings linked{"save|Update Saved Window||0", "saveClose|Update Saved Window and Close||0",
                   "saveNew|Save as New Window Set…||0"};
    EXPECT_EQ(describe(model->saveActions(work, true)), linked);
    EXPECT_EQ(describe(model->saveActions(work, false)), linked);
}

TEST_F(RowActionsTest, ASavedWindowWhoseWindowIsOpenShowsIt) {
    model->runner().save(liveWindow(chrome.bundleID, 1));
    loop.runUntilIdle();
    SavedWindow linked = saved.entries().front();
    EXPECT_EQ(linesOf(Item{linked}).front(), "reopen|Show Window||0");

    runLine(Item{linked}, "reopen");
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    EXPECT_EQ(chromeSource().raised, (std::vector<std::int64_t>{1}));
}

TEST_F(RowActionsTest, SubmenusListTheOtherProfilesAndAccountsOrOneDisabledLine) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    // Describes the submenu of the line with that id. A row without one yields a marker text
    // rather than an empty list, so a missing submenu can't be mistaken for an empty one.
    auto children = [&](const Item& row, const std::string& id) {
        for (const Action& line : model->actions(row)) {
            if (line.id == id && line.children) return describe(*line.children);
        }
        return Strings{"no submenu"};
    };
    // The profile a row already belongs to is left out, so these Chrome rows offer Home alone
    // while the Safari tab below is offered both Work and Home. The ids hold bars of their own:
    // here the id is reopenIn, the browser and Profile 1, and the title is Home.
    EXPECT_EQ(children(Item{trip}, "reopenIn"), (Strings{"reopenIn|com.google.Chrome|Profile 1|Home||0"}));
    EXPECT_EQ(children(Item{liveTab("inbox")}, "openIn"), (Strings{"open|com.google.Chrome|Profile 1|Home||0"}));
    EXPECT_EQ(children(Item{liveTab("news")}, "openIn"),
              (Strings{"open|com.google.Chrome|Default|Work||0", "open|com.google.Chrome|Profile 1|Home||0"}));

    SavedWindow reading{.name = "Reading", .browser = safariID, .tabs = {SavedTab{"News", "https://news.example.com/"}}};
    EXPECT_EQ(children(Item{reading}, "reopenIn"), (Strings{"reopenIn|none|No Other Profile||0 (off)"}));
    // With nothing but listing left to Chrome, there is no account to open the page in, and the
    // submenu keeps one disabled line. This has to come after the checks above, which need
    // Chrome's full abilities.
    chromeSource().abilities = Capabilities::listTabs;
    EXPECT_EQ(children(Item{liveTab("news")}, "openIn"), (Strings{"open|none|No Other Account||0 (off)"}));
}

TEST_F(RowActionsTest, TheUndoLineIsNamedAfterWhatItPutsBack) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    ASSERT_TRUE(saved.remove(trip, true));
    ASSERT_TRUE(saved.undoable());
    EXPECT_EQ(linesOf(Item{Item::UndoRow{trip}}), (Strings{"undo|" + saved.undoable()->title() + "|⌘Z|0"}));
    // Undo is the title the line falls back to with nothing to undo. Were the store's title the
    // same, the check above couldn't tell the two apart.
    EXPECT_NE(saved.undoable()->title(), "Undo");
}

TEST_F(RowActionsTest, TheUndoLineWithNothingToUndoIsTranslatedToo) {
    SavedWindow trip = savedWindow("Trip", {"https://air.example.com/"});
    installTranslations({{"Undo", "Annuler"}}, "fr");
    const Strings lines = linesOf(Item{Item::UndoRow{trip}});
    // The translations would hold beyond this test, so they are put back before the check. The
    // lines were read in between and keep the French title.
    installTranslations({}, "en");
    EXPECT_EQ(lines, (Strings{"undo|Annuler|⌘Z|0"}));
}

}  // namespace
}  // namespace norvale::testing
