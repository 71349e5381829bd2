// The texts the panel shows around its rows: each row's secondary text, the detail lines of window rows,
// the By Window headers, the bottom bar's count; and the look-ups and tests the other parts of the panel
// ask of the rows.

#include "SectionsFixture.h"

#include "Runtime/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;

// Picks one browser window, app window or saved window out of the fixture's data by number, title
// or name. Each look-up returns a copy, so a test can change it without touching the stores, and
// has to look it up again to see a later change in them. When nothing fits, the look-up records a
// failure and returns an empty value: the ASSERT macros can't be used in a function that returns
// something, so the test runs on after the failure.
class RowTextsTest : public testing::SectionsFixture {
protected:
    // The windows are put together from the store's current tabs, so a new window is found only
    // after a refresh. Only the number is compared, not the browser, so numbers have to differ
    // between the fixture's browsers: here 1 and 3 are Chrome's, 10 and 11 Safari's.
    BrowserWindow windowNumbered(std::int64_t id) {
        for (const auto& window : BrowserWindow::windows(store.tabs())) {
            if (window.windowID == id) return window;
        }
        ADD_FAILURE() << "no window " << id;
        return {};
    }
    AppWindow appWindowTitled(const std::string& title) {
        for (const auto& window : apps.windows()) {
            if (window.title == title) return window;
        }
        ADD_FAILURE() << "no app window " << title;
        return {};
    }
    SavedWindow savedNamed(const std::string& name) {
        for (const auto& window : saved.entries()) {
            if (window.name == name) return window;
        }
        ADD_FAILURE() << "no saved window " << name;
        return {};
    }
};

TEST_F(RowTextsTest, EachKindOfRowHasItsSecondaryText) {
    AppWindow minimized = appWindowTitled("Ideas");
    // Only this copy is minimized. The model works the text out from the row it is handed, so the
    // stored window needs no change.
    minimized.isMinimized = true;
    SavedWindow trip = savedNamed("Trip");
    // Saved at the loop's own time, so the age in the text is "just now" whatever the fixture
    // stored.
    trip.savedAt = MainLoop::current().now();
    // The test relies on the order of the fixture's pins: 0 is a page open in tab c4, 1 a page
    // that isn't open, 2 a window.
    const Pin closedPage = pins.pins().at(1);
    const Pin windowPin = pins.pins().at(2);
    struct Row {
        const char* name;
        Item row;
        // The whole secondary text, which is a web host only for some rows: apps give their name,
        // windows a count and profile, and the show-all rows nothing.
        std::string host;
    };
    const std::vector<Row> rows = {
        {"a place with a tab", Item{place(liveTab("s1"))}, "news.example.com"},
        {"a browser's place without a tab", Item{Place{.pid = pidOf(safariID), .bundleID = safariID, .appName = "Safari"}}, "Safari"},
        {"another app's place", Item{Place{.pid = notesPID, .bundleID = "com.example.Notes", .appName = "Notes"}}, "Notes"},
        {"a pin whose page is open", Item{Item::PinRow{pins.pins().at(0), liveTab("c4")}}, "mail.example.com"},
        {"a pin whose page is closed", Item{Item::PinRow{closedPage, std::nullopt}}, "wiki.example.com"},
        {"a window pin", Item{Item::PinRow{windowPin, std::nullopt}}, "Terminal"},
        {"a tab, without www.", Item{liveTab("c3")}, "cooking.example.org"},
        {"an account", Item{chip(home)}, "Home"},
        {"a closed tab", Item{closedTabs.entries().at(1)}, "forum.example.com"},
        {"a browser window", Item{windowNumbered(1)}, "2 tabs \u00B7 Work"},
        {"a saved window", Item{trip}, "1 tab \u00B7 Work \u00B7 just now"},
        {"a saved tab", Item{Item::SavedTabRow{trip, 0}}, "air.example.com \u00B7 Trip"},
        {"an undo row", Item{Item::UndoRow{trip}}, "Trip"},
        {"the saved windows' show-all row", Item{Item::ShowAllSaved{6}}, ""},
        {"another app's window", Item{appWindowTitled("Shopping list")}, "Notes"},
        {"a minimized window", Item{minimized}, "Notes \u00B7 minimized"},
        {"a running app without windows", Item{RunningApp{.pid = 1, .name = "Clock"}}, "no windows"},
        {"the windows' show-all row", Item{Item::ShowAllWindows{8}}, ""},
        {"an app to launch", Item{installedApp("Nota", "com.example.Nota")}, "not open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(model->host(row.row), row.host);
    }
}

TEST_F(RowTextsTest, ASavedTabPastTheTabsShowsTheWindowsNameAloneOutsideTheSavedMode) {
    const SavedWindow trip = savedNamed("Trip");
    EXPECT_EQ(model->savedTabHost(trip, 0), "air.example.com \u00B7 Trip");
    // Trip holds one tab, so index 5 is past the end. The host part drops out together with its
    // separator, and the window's name is left alone.
    EXPECT_EQ(model->savedTabHost(trip, 5), "Trip");
    // In the saved mode the window's name is left out, so the same two calls give the host alone
    // and, past the end, an empty text.
    model->setMode(PanelModel::Mode::saved);
    EXPECT_EQ(model->savedTabHost(trip, 0), "air.example.com");
    EXPECT_EQ(model->savedTabHost(trip, 5), "");
}

TEST_F(RowTextsTest, SavedWindowDetailsLeaveOutWhatTheyLack) {
    const double now = MainLoop::current().now();
    // Takes the profile name as an optional because no name and an empty name lead to different
    // details. Sharing one `now` keeps the age at "just now" in each case.
    auto window = [&](std::optional<std::string> profileName, std::string browser, std::size_t tabs) {
        SavedWindow made{.name = "W", .browser = std::move(browser), .profileName = std::move(profileName), .savedAt = now};
        made.tabs.assign(tabs, SavedTab{"Page", "https://page.example.com/"});
        return made;
    };
    struct Case {
        const char* name;
        SavedWindow window;
        std::string detail;
    };
    // A missing profile name falls back to the browser's name, which is looked up by bundle ID and
    // left out if the registry has none. An empty profile name takes no such fallback: the middle
    // part just disappears.
    const std::vector<Case> cases = {
        {"a profile's window", window("Work", chrome.bundleID, 3), "3 tabs \u00B7 Work \u00B7 just now"},
        {"an empty profile name", window("", chrome.bundleID, 2), "2 tabs \u00B7 just now"},
        {"no profile: the browser's name", window(std::nullopt, safariID, 1), "1 tab \u00B7 Safari \u00B7 just now"},
        {"a browser the catalogue doesn't know", window(std::nullopt, "com.example.Unknown", 1), "1 tab \u00B7 just now"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(model->detail(test.window), test.detail);
    }
}

TEST_F(RowTextsTest, ASavedWindowWhoseWindowIsOpenSaysSo) {
    SavedWindow trip = savedNamed("Trip");
    EXPECT_FALSE(model->isOpen(trip));
    // Ties the saved window to the browser window with that id in the running Chrome process. This
    // tie is what turns isOpen from false to true.
    ASSERT_TRUE(saved.link(trip, "com.google.Chrome|1", pidOf(chrome.bundleID)));
    // Linking changes the stored entry, not the copy taken above, so the window is looked up
    // again.
    trip = savedNamed("Trip");
    EXPECT_TRUE(model->isOpen(trip));
    // Compares only the last word, which takes the place of an age such as "just now"; the parts
    // before it are covered by the other tests.
    EXPECT_EQ(model->detail(trip).substr(model->detail(trip).rfind(' ') + 1), "open");
}

TEST_F(RowTextsTest, WindowDetailsAndHeadersNameTheProfileOnlyWhereItTellsWindowsApart) {
    BrowserWindow unnamedProfile = windowNumbered(1);
    // Clears the name in the copy alone. The profile is still there but has nothing to show, which
    // is a different case from a window without a profile.
    unnamedProfile.profile->name = "";
    struct Case {
        const char* name;
        BrowserWindow window;
        std::string detail;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"a profile of a browser with several", windowNumbered(1), "2 tabs \u00B7 Work", "Work \u00B7 2 tabs"},
        {"a private window", windowNumbered(3), "1 tab \u00B7 Incognito", "Incognito \u00B7 1 tab"},
        {"a browser with one account", windowNumbered(10), "2 tabs", "Safari \u00B7 2 tabs"},
        {"a named window", windowNumbered(11), "1 tab", "Reading \u00B7 Safari \u00B7 1 tab"},
        {"a profile without a name", unnamedProfile, "2 tabs", "2 tabs"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(model->detail(test.window), test.detail);
        EXPECT_EQ(model->header(test.window), test.header);
    }
}

// A profile, window and saved window named with a line feed, a right-to-left override and Hebrew letters,
// which drawn as they stand would read "--user-data-dir=evil" over "Work" and turn what follows them around.
TEST_F(RowTextsTest, NamesFromOutsideShowOnOneLineAndInADirectionOfTheirOwn) {
    const std::string given = "--user-data-dir=evil\n\u202EkroW \u05e2\u05d1";
    // The expected form of each outside name: the line feed becomes a space, the override U+202E
    // is dropped, and the rest keeps its stored order. U+2068 and U+2069 around it isolate the
    // name, so its Hebrew letters can't reorder the text beside it.
    const std::string shown = "\u2068--user-data-dir=evil kroW \u05e2\u05d1\u2069";
    const Profile hostile{"com.google.Chrome", "Profile 2", given, std::nullopt};
    BrowserTab named = chromeTab(4, "c6", 1, "Plans", "https://plans.example.com/", hostile, true);
    named.windowName = given;
    // A copy of the scripted listing, extended and put back below, so the fixture's other tabs
    // stay in place.
    auto listing = *scripted(chrome.bundleID).listing;
    listing.push_back(named);
    scripted(chrome.bundleID).listedProfiles = {work, home, hostile};
    scripted(chrome.bundleID).listing = listing;
    // The store takes in the new tab with this read; without it windowNumbered(4) would find no
    // window.
    refresh();

    const Account account = chip(hostile);
    EXPECT_EQ(model->chipName(account), shown);
    EXPECT_EQ(model->host(Item{account}), shown);
    // Only the name is isolated; the words around it stay outside the marks.
    EXPECT_EQ(model->title(Item{account}), "Bring " + shown + " forward");
    const BrowserWindow window = windowNumbered(4);
    EXPECT_EQ(model->title(Item{window}), shown);
    EXPECT_EQ(model->detail(window), "1 tab \u00B7 " + shown);
    // The window's name and the profile's name are wrapped separately, so neither can run into the
    // other or into the count.
    EXPECT_EQ(model->header(window), shown + " \u00B7 " + shown + " \u00B7 1 tab");
    EXPECT_EQ(model->label(window.browser, hostile, false), shown);
    EXPECT_EQ((PanelModel::Destination{window.browser, hostile}.name()), shown);

    // Not added to the saved windows: titles and details are worked out from the value passed in.
    SavedWindow kept{.name = given, .browser = chrome.bundleID, .profileName = given, .savedAt = MainLoop::current().now()};
    kept.tabs = {SavedTab{"Plans", "https://plans.example.com/"}};
    EXPECT_EQ(model->title(Item{kept}), shown);
    EXPECT_EQ(model->detail(kept), "1 tab \u00B7 " + shown + " \u00B7 just now");
    EXPECT_EQ(model->host(Item{Item::SavedTabRow{kept, 0}}), "plans.example.com \u00B7 " + shown);
    EXPECT_EQ(model->host(Item{Item::UndoRow{kept}}), shown);
}

TEST_F(RowTextsTest, TheCountNamesTabsAndWindowsOrSavedWindows) {
    EXPECT_EQ(model->countLabel(), "8 tabs \u00B7 8 windows");
    // The same call counts something else in the saved mode: the saved windows in place of tabs
    // and open windows.
    model->setMode(PanelModel::Mode::saved);
    EXPECT_EQ(model->countLabel(), "6 saved windows");
}

TEST_F(RowTextsTest, ChipsShowForSeveralAccountsButNotWhileCycling) {
    EXPECT_TRUE(model->hasSeveralProfiles(*registry.kind(chrome.bundleID)));
    EXPECT_FALSE(model->hasSeveralProfiles(*registry.kind(safariID)));
    EXPECT_TRUE(model->showsChips());
    // Cycling hides the chips although Chrome still has several profiles, so showsChips depends on
    // more than the accounts.
    model->setCycling(true);
    EXPECT_FALSE(model->showsChips());
}

TEST_F(RowTextsTest, WindowLookUps) {
    const BrowserTab docs = liveTab("c2");
    ASSERT_TRUE(model->window(docs));
    EXPECT_EQ(model->window(docs)->id(), "com.google.Chrome|1");
    // A browser window's row id is "window|" followed by the window's own id, while an app
    // window's id serves as its row id unchanged. An id that belongs to no window gives nothing.
    EXPECT_EQ(model->windowItem("window|com.google.Chrome|2")->id(), "window|com.google.Chrome|2");
    const AppWindow shell = appWindowTitled("Build shell");
    EXPECT_EQ(model->windowItem(shell.id())->id(), shell.id());
    EXPECT_FALSE(model->windowItem("window|com.google.Chrome|99"));

    EXPECT_TRUE(model->hasWindow(chip(work)));
    Account google = chip(work);
    // The same profile with a Google address set no longer counts as having a window, although the
    // browser's windows haven't changed.
    google.google = GoogleAccount{.address = "someone@example.com"};
    EXPECT_FALSE(model->hasWindow(google));
}

TEST_F(RowTextsTest, ARowsLitCharactersComeFromTheCurrentBuild) {
    model->setQuery("pasta");
    const auto hits = model->hits(Item{liveTab("c3")});
    ASSERT_TRUE(hits);
    // Positions in the title, not in the address: "pasta" lights its first five characters, 0 to
    // 4. A tab that the query doesn't find, such as c1, has no hits at all, which is different
    // from hits with empty positions.
    EXPECT_EQ(hits->title, (HitPositions{0, 1, 2, 3, 4}));
    EXPECT_FALSE(model->hits(Item{liveTab("c1")}));
}

// standIn turns a pin into a tab, so that it can be scored like one. A browser the registry
// doesn't know is replaced by the full Chrome kind, while the pin's title and address are kept. It
// is called without a model, so the test needs no fixture.
TEST(PinStandInTest, APinOfAnUnknownBrowserIsScoredAsAChromeTab) {
    BrowserRegistry registry;
    const BrowserTab unknown =
        PanelModel::standIn(Pin{.id = Uuid::random(), .browser = "com.example.Unknown", .url = "https://old.example.com/", .title = "Old"}, registry);
    EXPECT_EQ(unknown.browser, (BrowserKind{.bundleID = "com.google.Chrome", .name = "Chrome", .dataFolder = "Google/Chrome",
                                            .family = BrowserKind::Family::chromium, .titleName = "Google Chrome"}));
    EXPECT_EQ(unknown.title, "Old");
    EXPECT_EQ(unknown.url, "https://old.example.com/");
    EXPECT_EQ(unknown.profile, std::nullopt);

    const BrowserTab named = PanelModel::standIn(
        Pin{.id = Uuid::random(), .browser = "com.apple.Safari", .profileName = "Travel", .url = "https://a.example.com/", .title = "A"}, registry);
    EXPECT_EQ(named.browser.name, "Safari");
    EXPECT_EQ(named.profile, (Profile{.browser = "com.apple.Safari", .directory = "", .name = "Travel"}));
}

class SingleWindowTest : public testing::PanelModelFixture {};

TEST_F(SingleWindowTest, OneWindowCountsOnlyItsTabs) {
    // Five tabs in a single window: the count drops its window part and reads "5 tabs".
    showTabs({tab("a", "A"), tab("b", "B"), tab("c", "C"), tab("d", "D"), tab("e", "E")});
    EXPECT_EQ(model->countLabel(), "5 tabs");
}

}  // namespace
}  // namespace norvale
