// The panel model over real stores: its first state, the setters that notify only on change while their
// follow-ups run, stepping and hit-testing without rows, the search index kept while typing and made
// again after a read, highlights, the window ranking with and without a back history, the active
// account, the keystroke line, and confirming and opening pins.

#include "PanelModelFixture.h"

#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Mode = PanelModel::Mode;
using Strings = std::vector<std::string>;

// Adds to the fixture a counter of change notifications, a list of row ids for comparing whole
// orders, and two profiles of one browser.
class PanelModelTest : public testing::PanelModelFixture {
protected:
    // How many times `read` told an observer of `field`.
    template <typename Read, typename Change>
    int notifications(Read read, Change change) {
        int told = 0;
        // `read` runs inside the tracking, so the fields it touches are the ones watched. The
        // handle is a named local, which keeps it alive past `change`; a discarded temporary would
        // be gone before the change happened.
        Tracking watching = track([&] { read(); }, [&] { ++told; });
        change();
        return told;
    }

    // Ids are compared instead of items, so a failing order prints as readable strings.
    Strings ids(const std::vector<Item>& rows) {
        Strings result;
        for (const auto& row : rows) result.push_back(row.id());
        return result;
    }

    // Both belong to the same browser, which is what makes the model tell them apart by name once
    // tabs of each are open.
    const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
    const Profile personal{"com.google.Chrome", "Default", "Personal", std::nullopt};
};

// A fresh model has its first row selected, although it has no rows yet, and all its counters are
// at zero.
TEST_F(PanelModelTest, StartsEmptyInModeAllWithNothingCached) {
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(model->mode(), Mode::all);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(model->account(), std::nullopt);
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_EQ(model->actionSelection(), 0);
    EXPECT_EQ(model->menuItem(), std::nullopt);
    EXPECT_TRUE(model->expanded().empty());
    EXPECT_FALSE(model->showsAllWindows());
    EXPECT_FALSE(model->cycling());
    EXPECT_TRUE(model->justSaved().empty());
    EXPECT_FALSE(model->isRenaming());
    EXPECT_EQ(model->renameText(), "");
    EXPECT_EQ(model->destinations(), std::nullopt);
    EXPECT_EQ(model->destinationSelection(), 0);
    EXPECT_EQ(model->focusToken(), 0);
    EXPECT_EQ(model->version(), 0);
    EXPECT_EQ(model->activeAccount(), std::nullopt);
    EXPECT_EQ(model->listFades, (ListFades{false, false}));
    // The getters above have run by now, so these two checks also show that reading plain state
    // builds neither the rows nor the search index.
    EXPECT_EQ(PanelModelProbe::built(*model), nullptr);
    EXPECT_EQ(PanelModelProbe::index(*model), nullptr);
}

// An equal query must return before any follow-up: the selection, the open menu and the version
// all stay. A different one raises the version by one, selects the first row and closes the menu.
TEST_F(PanelModelTest, TheSameQueryAgainChangesNothingAndANewOneStartsOver) {
    model->setQuery("git");
    model->setSelection(3);
    // Opened after the selection is set, because moving the selection closes the menu.
    model->setActionsOpen(true);
    std::int64_t version = model->version();

    EXPECT_EQ(notifications([&] { model->query(); }, [&] { model->setQuery("git"); }), 0);
    EXPECT_EQ(model->version(), version);
    EXPECT_EQ(model->selection(), 3);
    EXPECT_TRUE(model->actionsOpen());

    EXPECT_EQ(notifications([&] { model->query(); }, [&] { model->setQuery("gith"); }), 1);
    EXPECT_EQ(model->version(), version + 1);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_FALSE(model->actionsOpen());
}

// Unlike setQuery, setMode runs its follow-ups for an equal value too: the version rises and the
// selection returns to 0. Only the notification for the mode itself is held back, so observers of
// the mode aren't told of a change that didn't happen.
TEST_F(PanelModelTest, TheSameModeAgainStillDropsTheRowsAndSelectsTheFirst) {
    model->setSelection(2);
    std::int64_t version = model->version();
    EXPECT_EQ(notifications([&] { model->mode(); }, [&] { model->setMode(Mode::all); }), 0);
    EXPECT_EQ(model->version(), version + 1);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(notifications([&] { model->mode(); }, [&] { model->setMode(Mode::saved); }), 1);
}

TEST_F(PanelModelTest, AnEqualAccountNotifiesNoOneButADifferentOneDoes) {
    Account chip{chrome, work, std::nullopt};
    EXPECT_EQ(notifications([&] { model->account(); }, [&] { model->setAccount(chip); }), 1);
    // Moved off the first row so that the follow-ups of the next, equal write can be seen.
    model->setSelection(4);
    // Built anew from the same parts: accounts are compared by value, so a separate but equal
    // object counts as no change.
    EXPECT_EQ(notifications([&] { model->account(); }, [&] { model->setAccount(Account{chrome, work, std::nullopt}); }), 0);
    // Its follow-ups run on every write.
    EXPECT_EQ(model->selection(), 0);
    // Clearing the account is a change like any other.
    EXPECT_EQ(notifications([&] { model->account(); }, [&] { model->setAccount(std::nullopt); }), 1);
}

TEST_F(PanelModelTest, MovingTheSelectionClosesTheMenuAndClosingItHighlightsItsFirstLine) {
    model->setActionsOpen(true);
    model->setActionSelection(3);
    model->setSelection(1);
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_EQ(model->actionSelection(), 0);
    // The selection has closed the menu already, so this second close tells nobody and the list
    // below ends with a single false.
    model->setActionsOpen(false);
    // Told only of changes.
    EXPECT_EQ(menuChanges, (std::vector<bool>{true, false}));
}

// Switching cycling on sets the selection to -1, from where a forward step goes to the first row
// and a backward step to the last. Each real switch raises the version by one, so on and off make
// two.
TEST_F(PanelModelTest, CyclingOnSelectsNothingAndOffTheFirstRow) {
    std::int64_t version = model->version();
    model->setCycling(true);
    EXPECT_EQ(model->selection(), -1);
    EXPECT_EQ(model->version(), version + 1);
    model->setSelection(2);
    // Switching on what is on already must keep row 2, or a repeated call would throw away the
    // user's place in the list.
    model->setCycling(true);
    EXPECT_EQ(model->selection(), 2);
    EXPECT_EQ(model->version(), version + 1);
    model->setCycling(false);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(model->version(), version + 2);
}

// Sets a value other than the default in each field first, so that what reset clears can be told
// from what it leaves. The query, mode, account, selection and switches go back to their defaults,
// while the menu's item, the rename text, the destination selection and the list fades survive.
TEST_F(PanelModelTest, ResetClearsThePanelButKeepsWhatTheViewsOwn) {
    model->setQuery("abc");
    model->setMode(Mode::byApp);
    model->setAccount(Account{chrome, work, std::nullopt});
    model->setSelection(5);
    model->setActionsOpen(true);
    model->setShowsAllWindows(true);
    model->setCycling(true);
    model->setMenuItem("window|com.google.Chrome|1");
    model->setRenameText("Draft");
    model->setDestinationSelection(2);
    model->listFades = ListFades{true, true};

    model->reset();

    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(model->mode(), Mode::all);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(model->account(), std::nullopt);
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_FALSE(model->showsAllWindows());
    EXPECT_FALSE(model->cycling());
    // The token rises from 0 to 1 instead of being cleared, so an observer sees a change with each
    // reset.
    EXPECT_EQ(model->focusToken(), 1);
    // An open menu is closed through the same callback as usual, and is reported closed once.
    EXPECT_EQ(menuChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(model->menuItem(), std::optional<std::string>("window|com.google.Chrome|1"));
    EXPECT_EQ(model->renameText(), "Draft");
    EXPECT_EQ(model->destinationSelection(), 2);
    EXPECT_EQ(model->listFades, (ListFades{true, true}));
}

// With no rows, step must keep -1 and not wrap onto a row that isn't there. The point 26 is where
// a first row would begin under its header, so finding nothing there comes from the missing rows
// and not from the header.
TEST_F(PanelModelTest, WithoutRowsStepChangesNothingAndNoPointHitsARow) {
    model->setSelection(-1);
    model->step(1);
    EXPECT_EQ(model->selection(), -1);
    EXPECT_EQ(model->item(26), std::nullopt);
    EXPECT_EQ(model->selected(), std::nullopt);
    // Confirming without a selected row does nothing, so the panel isn't hidden.
    model->confirm();
    EXPECT_EQ(hidden, 0);
}

// Collects the index's address after each query in a set. Four keystrokes over unchanged tabs
// leave one address, because a query replaces the rows but not the index. A read that changes the
// tabs adds a second, and the typing after it goes on with that one.
TEST_F(PanelModelTest, TypingReusesTheIndexAndAReadOfTheTabsMakesItAgain) {
    showTabs({tab("1", "Issues"), tab("2", "Pull requests")});
    std::set<const void*> indexes;
    for (const char* typed : {"i", "is", "iss", "issu"}) {
        model->setQuery(typed);
        model->selected();  // a reader of the rows builds them
        indexes.insert(PanelModelProbe::index(*model));
    }
    EXPECT_EQ(indexes.size(), 1u);

    showTabs({tab("1", "Issues"), tab("3", "Actions")});
    model->setQuery("issue");
    model->selected();
    indexes.insert(PanelModelProbe::index(*model));
    EXPECT_EQ(indexes.size(), 2u);
    model->setQuery("issues");
    model->selected();
    indexes.insert(PanelModelProbe::index(*model));
    EXPECT_EQ(indexes.size(), 2u);
}

// The rows have two reasons to be dropped, a change of the model's own state and a read that
// changes the tabs. The second must still work when the rows were built from an index that existed
// already, because then building them doesn't read the tabs anew.
TEST_F(PanelModelTest, RowsAreBuiltOncePerChangeAndDroppedByAReadThatChangedTheTabs) {
    showTabs({tab("1", "Issues")});
    model->setQuery("is");
    model->selected();
    // These rows are built from the index kept since the last keystroke, and still depend on the tabs.
    model->setQuery("iss");
    model->selected();
    const auto* first = PanelModelProbe::built(*model);
    ASSERT_NE(first, nullptr);
    // Stepping and hit-testing both need the rows, and must use the ones already built.
    model->step(1);
    model->item(30);
    EXPECT_EQ(PanelModelProbe::built(*model), first);
    // The count belongs to the latest keystroke: rows were built for "is" and again for "iss", and
    // it reads 1.
    EXPECT_EQ(measure.sections(), 1);

    int redraws = 0;
    // The version is the field a view reads to learn that the rows are stale, so a dropped build
    // has to notify its observers, once.
    Tracking view = track([&] { model->version(); }, [&] { ++redraws; });
    showTabs({tab("1", "Issues"), tab("2", "Milestones")});
    EXPECT_EQ(PanelModelProbe::built(*model), nullptr);
    EXPECT_EQ(redraws, 1);
}

// Positions count characters from 0. In "Café crème" the letters of "Café" and the space take 0 to
// 4, so "cre" lights 5, 6 and 7; counted in UTF-8 bytes it would start at 6. The plain "e" also
// matches "è", because the text is folded first.
TEST_F(PanelModelTest, HighlightsCountCharactersAndOnlyNamedWindowsLightTheirTitle) {
    showTabs({tab("1", "Café crème"), tab("2", "Docs")});
    BrowserTab cafe = store.tabs()[0];
    // "cre" starts at the seventh character, whatever the bytes of "é" before it.
    auto hits = PanelModelProbe::hits(*model, Item{cafe}, "cre");
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->title, (HitPositions{5, 6, 7}));

    // A one-byte term lights only an exact occurrence; a longer term its best fuzzy match.
    EXPECT_EQ(PanelModelProbe::hits(*model, Item{store.tabs()[1]}, "z"), std::nullopt);
    // "dcs" doesn't occur in "Docs" as it stands, but its letters do in order, at 0, 2 and 3.
    auto fuzzy = PanelModelProbe::hits(*model, Item{store.tabs()[1]}, "dcs");
    ASSERT_TRUE(fuzzy);
    EXPECT_EQ(fuzzy->title, (HitPositions{0, 2, 3}));

    // The window holds a tab that matches "cafe", yet has no name of its own, so there is no title
    // to light.
    BrowserWindow unnamed = BrowserWindow::windows(store.tabs()).front();
    EXPECT_EQ(PanelModelProbe::hits(*model, Item{unnamed}, "cafe"), std::nullopt);
    BrowserWindow named = unnamed;
    named.name = "Cafe work";
    auto windowHits = PanelModelProbe::hits(*model, Item{named}, "cafe");
    ASSERT_TRUE(windowHits);
    EXPECT_EQ(windowHits->title, (HitPositions{0, 1, 2, 3}));

    // A query made only of a scope word has no text to look for, so nothing is lit.
    EXPECT_EQ(PanelModelProbe::hits(*model, Item{cafe}, "@work"), std::nullopt);
    // A row that only offers more rows is never lit, although its title, "Show all windows (3)",
    // contains the word.
    EXPECT_EQ(PanelModelProbe::hits(*model, Item{PanelModel::Item::ShowAllWindows{3}}, "show"), std::nullopt);
}

// Follows one simulated window from the desktop through the store into the index, the switcher,
// the lookup by id and the highlights, then switches the setting off and checks that each of these
// but the highlights has lost it.
TEST_F(PanelModelTest, OtherAppsWindowsJoinTheIndexOnlyWhileSwitchedOn) {
    int notes = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Notes", .name = "Notes"});
    std::uint32_t number =
        desktop().addWindow(sim::SimDesktop::Window{.pid = notes, .frame = Rect{{40, 40}, {600, 400}}, .title = "Groceries"});
    desktop().setTrusted(true);
    showTabs({tab("1", "One", 1)});
    // The read is a coroutine, so nothing is in the store until the loop has run it to its end.
    spawn(apps.refresh());
    loop.runUntilIdle();
    ASSERT_EQ(apps.windows().size(), 1u);
    std::string id = "app|com.example.Notes|" + std::to_string(number);

    EXPECT_EQ(PanelModelProbe::appWindowCount(*model), 1u);
    // With no history the browser window comes first and the app window after it.
    EXPECT_EQ(ids(model->ranking().switcherWindows().items), (Strings{"window|com.google.Chrome|1", id}));
    auto row = model->windowItem(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->kind(), Item::Kind::appWindow);
    // An app window is lit through its folded title and its app's name.
    auto hits = PanelModelProbe::hits(*model, *row, "gro not");
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->title, (HitPositions{0, 1, 2}));
    EXPECT_EQ(hits->host, (HitPositions{0, 1, 2}));

    // The setting is followed by a read that changes the tabs, so the counts below come from a
    // newly made index.
    UserDefaults::app().set("showAppWindows", PlistValue(false));
    showTabs({tab("1", "One", 1), tab("2", "Two", 2)});
    EXPECT_EQ(PanelModelProbe::appWindowCount(*model), 0u);
    EXPECT_EQ(model->windowItem(id), std::nullopt);
    EXPECT_EQ(ids(model->ranking().switcherWindows().items),
              (Strings{"window|com.google.Chrome|1", "window|com.google.Chrome|2"}));
}

TEST_F(PanelModelTest, TabRowsOfTheIndexAreMadeOnceAndShared) {
    showTabs({tab("1", "Café crème"), tab("2", "Docs")});
    // A reference into the store's own list, on which the sharing depends: the row is shared for
    // the listed tab itself, not for an equal one. It must not be used after the next showTabs,
    // which replaces the tabs, so the last check asks the store again.
    const BrowserTab& listed = store.tabs()[0];
    Item first = model->tabItem(listed);
    Item again = model->tabItem(listed);
    // Pointers are compared here, so this proves one shared row and not just two equal ones.
    EXPECT_EQ(first.as<BrowserTab>(), again.as<BrowserTab>());
    EXPECT_EQ(first.id(), listed.id());
    // A copy has the same id but isn't the index's tab, so it gets a row of its own.
    BrowserTab copy = listed;
    Item made = model->tabItem(copy);
    EXPECT_NE(made.as<BrowserTab>(), first.as<BrowserTab>());
    EXPECT_EQ(made.id(), first.id());
    // Both are lit from the index's folded text.
    EXPECT_EQ(PanelModelProbe::hits(*model, first, "cre"), PanelModelProbe::hits(*model, made, "cre"));

    // A read that changes the tabs makes new rows with the new index.
    showTabs({tab("1", "Café crème"), tab("3", "Mail")});
    EXPECT_NE(model->tabItem(store.tabs()[0]).as<BrowserTab>(), first.as<BrowserTab>());
}

// Building the rows leaves the lit characters out, since a long list may never show most of its
// rows. They are worked out per row on request and kept with the build. "Mail" doesn't match
// "cre", which leaves three rows of the four tabs.
TEST_F(PanelModelTest, ARowsLitCharactersAreWorkedOutWhenFirstAskedForAndMatchTheRowsOwn) {
    showTabs({tab("1", "Café crème"), tab("2", "Screen"), tab("3", "Mail"), tab("4", "Docs crew")});
    model->setQuery("cre");
    model->selected();
    // Copied out of the build, so the loop below walks a list of its own while the calls to hits
    // fill the build's cache.
    const std::vector<Item> rows = PanelModelProbe::built(*model)->items;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(PanelModelProbe::built(*model)->hits.empty());

    // Asked for from the last row up, and through copies of the rows made apart from the build: each
    // is lit as the row itself is.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        EXPECT_EQ(model->hits(*row), PanelModelProbe::hits(*model, *row, "cre")) << row->id();
        EXPECT_EQ(model->hits(Item{*row->as<BrowserTab>()}), model->hits(*row)) << row->id();
    }
    EXPECT_EQ(model->hits(Item{store.tabs()[0]})->title, (HitPositions{5, 6, 7}));
    // In "Screen" the match begins at the second character, hence 1 to 3.
    EXPECT_EQ(model->hits(Item{store.tabs()[1]})->title, (HitPositions{1, 2, 3}));
    EXPECT_EQ(model->hits(Item{store.tabs()[3]})->title, (HitPositions{5, 6, 7}));
    // A dozen calls have left three entries: a copy of a row finds the entry of the row it was
    // copied from instead of adding another.
    EXPECT_EQ(PanelModelProbe::built(*model)->hits.size(), 3u);

    // A row the build doesn't hold is never lit, even where its text matches.
    EXPECT_EQ(model->hits(Item{store.tabs()[2]}), std::nullopt);
    EXPECT_EQ(model->hits(Item{tab("9", "Crepes")}), std::nullopt);

    // A new query drops what was worked out for the last.
    model->setQuery("doc");
    // This tab was lit a moment ago for "cre". An answer kept from that query would show up here.
    EXPECT_EQ(model->hits(Item{store.tabs()[0]}), std::nullopt);
    EXPECT_EQ(model->hits(Item{store.tabs()[3]})->title, (HitPositions{0, 1, 2}));
}

TEST_F(PanelModelTest, WithAnEmptyHistoryTheSwitcherListsWindowsInIndexOrder) {
    showTabs({tab("1", "One", 1), tab("2", "Two", 2)});
    auto list = model->ranking().switcherWindows();
    EXPECT_EQ(ids(list.items), (Strings{"window|com.google.Chrome|1", "window|com.google.Chrome|2"}));
    // The flag says whether the first window listed is one the history names, and here the history
    // is empty.
    EXPECT_FALSE(list.frontIsFirst);
}

TEST_F(PanelModelTest, TheWindowOfTheNewestPlaceComesFirst) {
    showTabs({tab("1", "One", 1), tab("2", "Two", 2)});
    // The place has no window number. It names window 2 through its tab, which is enough to rank
    // that window first.
    history.push(Place{.pid = 10, .bundleID = chrome.bundleID, .appName = "Chrome", .tab = store.tabs()[1]});
    auto list = model->ranking().switcherWindows();
    EXPECT_EQ(ids(list.items), (Strings{"window|com.google.Chrome|2", "window|com.google.Chrome|1"}));
    EXPECT_TRUE(list.frontIsFirst);
    // The panel's full window list and the switcher must agree on the order, or a window would
    // change places between the two.
    EXPECT_EQ(ids(model->allWindows(std::nullopt)), ids(list.items));

    // When that window closes, the first window is one the history never named.
    showTabs({tab("1", "One", 1)});
    // The history still holds the place of window 2, but it no longer ranks anything, so the
    // remaining window is unranked and the flag falls back to false.
    list = model->ranking().switcherWindows();
    EXPECT_EQ(ids(list.items), (Strings{"window|com.google.Chrome|1"}));
    EXPECT_FALSE(list.frontIsFirst);
}

// The search looks at the app's name as well as the titles, so "chrome" keeps window 2, whose tab
// is called "Weather". Where matches are equal, the ranking order stays.
TEST_F(PanelModelTest, TheSwitcherSearchPutsAppMatchesAheadOfTitleMatches) {
    showTabs({tab("1", "Chrome tips", 1), tab("2", "Weather", 2)});
    EXPECT_EQ(ids(model->ranking().switcherWindows("weather")), (Strings{"window|com.google.Chrome|2"}));
    // Every window matches "chrome" through its app text; the ranking order stands.
    EXPECT_EQ(ids(model->ranking().switcherWindows("chrome")),
              (Strings{"window|com.google.Chrome|1", "window|com.google.Chrome|2"}));
    // The switcher doesn't filter by scope words: a query with nothing else in it lists the same
    // windows as no query.
    EXPECT_EQ(ids(model->ranking().switcherWindows("@work")), ids(model->ranking().switcherWindows().items));
    EXPECT_TRUE(model->ranking().switcherWindows("zzz").empty());
}

// With one profile among the tabs its name would tell the user nothing, so the label is the
// browser's name. A second profile makes the names useful. A private window is "Incognito" in both
// cases, and a window without a profile keeps the browser's name.
TEST_F(PanelModelTest, LabelsNameAPrivateWindowAndProfilesOnlyWhenThereAreSeveral) {
    const BrowserKind browser = *registry.kind(chrome.bundleID);
    showTabs({tab("1", "One", 1, work)});
    EXPECT_EQ(model->label(browser, work, false), "Chrome");
    EXPECT_EQ(model->label(browser, work, true), "Incognito");
    showTabs({tab("1", "One", 1, work), tab("2", "Two", 2, personal)});
    EXPECT_EQ(model->label(browser, work, false), "Work");
    EXPECT_EQ(model->label(browser, std::nullopt, false), "Chrome");
    EXPECT_EQ(model->label(browser, work, true), "Incognito");
}

TEST_F(PanelModelTest, TheFirstScopeWordPicksTheActiveAccountOverTheChosenChip) {
    showTabs({tab("1", "One", 1, work), tab("2", "Two", 2, personal)});
    // Takes the registry's BrowserKind, the same one the fixture gives its tabs.
    Account personalChip{*registry.kind(chrome.bundleID), personal, std::nullopt};
    model->setAccount(personalChip);
    EXPECT_EQ(model->activeAccount(), personalChip);

    // "@wo" begins "Work" and overrides the chip without clearing it. Once the query has no scope
    // word, as with "notes" below, the chip counts again.
    model->setQuery("@wo");
    ASSERT_TRUE(model->activeAccount());
    EXPECT_EQ(model->activeAccount()->profile, work);
    // Both words name an account here, and the first one wins.
    model->setQuery("@wo @pers");
    EXPECT_EQ(model->activeAccount()->profile, work);
    model->setQuery("notes");
    EXPECT_EQ(model->activeAccount(), personalChip);

    // A word that names nothing leaves the chip; with no chip nothing is stored or told.
    model->setQuery("@zz");
    EXPECT_EQ(model->activeAccount(), personalChip);
    model->setAccount(std::nullopt);
    // The active account was empty and stays empty, so the new query must not notify its
    // observers.
    EXPECT_EQ(notifications([&] { model->activeAccount(); }, [&] { model->setQuery("@zzz"); }), 0);
    EXPECT_EQ(model->activeAccount(), std::nullopt);
}

// The new account differs from the stored one only in its profile's colour. Its id is the same, so
// "@wor" neither replaces the stored account nor tells anyone, and the profile read back is still
// the one without the new colour.
TEST_F(PanelModelTest, ARefreshToTheSameAccountIdStoresNothing) {
    showTabs({tab("1", "One", 1, work), tab("2", "Two", 2, personal)});
    model->setQuery("@wo");
    Profile recoloured = work;
    recoloured.color = 0xFF0000;
    showTabs({tab("1", "One", 1, recoloured), tab("2", "Two", 2, personal)});
    EXPECT_EQ(notifications([&] { model->activeAccount(); }, [&] { model->setQuery("@wor"); }), 0);
    EXPECT_EQ(model->activeAccount()->profile, work);
}

TEST_F(PanelModelTest, TypingWritesOneMeasureLinePerPassOfTheLoop) {
    model->setQuery("g");
    model->selected();
    // Advances the test's clock, which counts in seconds, between the keystroke and the pass of
    // the loop that writes the line: 0.0123 s is logged as 12.3 ms.
    clock += 0.0123;
    loop.runUntilIdle();
    EXPECT_EQ(lines, (Strings{"keystroke 'g': 12.3 ms, sections \u00D71, rows \u00D70"}));
}

// These rows change what the panel shows, so confirming them must not call onDone, which `hidden`
// counts. The first switches on the full window list and the second changes the mode; the undo row
// leaves the panel open as well.
TEST_F(PanelModelTest, ConfirmingShowAllRowsKeepsThePanelOpen) {
    model->confirm(Item{Item::ShowAllWindows{9}});
    EXPECT_TRUE(model->showsAllWindows());
    model->confirm(Item{Item::ShowAllSaved{2}});
    EXPECT_EQ(model->mode(), Mode::saved);
    model->confirm(Item{Item::UndoRow{SavedWindow{}}});
    EXPECT_EQ(hidden, 0);
}

TEST_F(PanelModelTest, ConfirmingAWindowRowHidesThePanelAndRaisesIt) {
    showTabs({tab("1", "One", 1)});
    // Taken after showTabs, which reads the browser itself, so only reads caused by confirming are
    // counted.
    int reads = scripted(chrome.bundleID).reads;
    model->confirm(Item{BrowserWindow::windows(store.tabs()).front()});
    // The panel is hidden at once, before the loop runs the raise, so a slow browser can't keep it
    // on screen.
    EXPECT_EQ(hidden, 1);
    loop.runUntilIdle();
    // The scripted browser refuses to raise, and a refusal is answered with a fresh read.
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 1);
}

// A window pin's key decides the path. With the key of an open window, the pin takes that window's
// title, "One", and opening it hides the panel. Without a key it shows its stored title, and
// opening it starts the app and leaves a request to raise the window once it appears.
TEST_F(PanelModelTest, AnOpenWindowPinConfirmsItsWindowAndAClosedOneStartsItsApp) {
    showTabs({tab("1", "One", 1)});
    Pin pin{.id = Uuid::random(), .browser = chrome.bundleID, .title = "Pinned",
            .window = PinnedWindow{.key = "window|com.google.Chrome|1", .appName = "Chrome", .isBrowserWindow = true}};
    EXPECT_EQ(model->title(Item{Item::PinRow{pin, std::nullopt}}), "One");
    model->open(pin);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(opened.empty());
    // Lets the raise and the read that answers its refusal finish here, so they aren't counted
    // among the wake-up's reads below.
    loop.runUntilIdle();

    Pin closed = pin;
    closed.window->key.reset();
    EXPECT_EQ(model->title(Item{Item::PinRow{closed, std::nullopt}}), "Pinned");
    model->open(closed);
    // Still 1 from the first pin: starting an app doesn't hide the panel, which happens only when
    // the window is raised.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(opened, (Strings{"com.google.Chrome"}));
    ASSERT_TRUE(pins.raiseOnWake);
    EXPECT_EQ(pins.raiseOnWake->id, closed.id);
    // The request ends ten seconds after opening. The loop's time hasn't moved since, so its
    // current time can serve as the start.
    EXPECT_DOUBLE_EQ(pins.raiseOnWake->until, loop.now() + 10);
    // The wake-up reads again after 1.5 s and once more 4 s later, then gives up.
    int reads = scripted(chrome.bundleID).reads;
    loop.advance(1.5);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 1);
    loop.advance(4.0);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 2);
    // Goes past both the second read, at 5.5 s, and the request's end at 10 s, so a third read
    // would have shown up.
    loop.advance(10);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 2);

    // The pin store's pass that finds the window raises it through the model.
    pins.raiseOnWake->raise(pin);
    EXPECT_EQ(hidden, 2);
}

// Titles that come from more than the row: an account's depends on the open tabs, and a tab or
// window without a title falls back to its URL or its app's name, so that no row is left blank.
TEST_F(PanelModelTest, TitlesOfRowsThatDependOnTheStores) {
    Account account{*registry.kind(chrome.bundleID), work, std::nullopt};
    EXPECT_EQ(model->title(Item{account}), "Open a window in Work");
    // An account has a window to bring forward when one of its windows shows a tab in front.
    BrowserTab front = tab("1", "One", 1, work);
    // Without this flag the tab wouldn't count as shown in front, and the account's title would
    // stay "Open a window in Work".
    front.isActiveInWindow = true;
    showTabs({front});
    EXPECT_EQ(model->title(Item{account}), "Bring Work forward");
    EXPECT_EQ(model->title(Item{Item::UndoRow{SavedWindow{}}}), "Undo");
    EXPECT_EQ(model->title(Item{Item::ShowAllSaved{7}}), "Show all saved (7)");
    EXPECT_EQ(model->title(Item{Item::ShowAllWindows{1}}), "Show all windows (1)");
    EXPECT_EQ(model->title(Item{tab("9", "")}), "https://example.com/");
    SavedWindow savedWindow{.name = "Research", .tabs = {SavedTab{"", "https://one.example/"}}};
    EXPECT_EQ(model->title(Item{Item::SavedTabRow{savedWindow, 0}}), "https://one.example/");
    // The saved window has one tab, so index 1 is past the end and must give an empty title
    // instead of reading beyond the list.
    EXPECT_EQ(model->title(Item{Item::SavedTabRow{savedWindow, 1}}), "");
    EXPECT_EQ(model->title(Item{AppWindow{.appName = "Notes", .title = ""}}), "Notes");
}

}  // namespace
}  // namespace norvale
