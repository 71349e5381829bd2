// The panel's sections for each mode, query and account over one desktop: which sections show, in which
// order, with which rows, up to which limits; the typed row; the undo section; the cycling list.

#include "SectionsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Lines = std::vector<std::string>;

class SectionsTest : public testing::SectionsFixture {};

struct Case {
    const char* name;
    PanelModel::Mode mode;
    const char* query;
    const char* chip;  // "Work", "Home" or nothing
    Lines sections;
};

TEST_F(SectionsTest, EachModeQueryAndAccountListsItsSectionsAndRows) {
    using enum PanelModel::Mode;
    // In the first case c3 and s1 are places to go back to and c4 is pinned, so the tabs section
    // lists the other five. Six of the eight windows show, and five of the six saved ones, each
    // followed by a row with the total. With the Work chip the back and windows sections go.
    const std::vector<Case> cases = {
        {"everything, newest first", all, "", nullptr,
         {"back: place:Morning news place:Build shell place:Pasta recipes",
          "pinned: pin:Home mail(open) pin:Old wiki pin:Build shell",
          "windows: app:Shopping list window:10 app:Build shell window:2 window:1 window:3 showAllWindows(8)",
          "saved: saved:Trip saved:Recipes box saved:Research saved:Taxes saved:Garden showAllSaved(6)",
          "tabs: c1 c2 c5 s2 s3",
          "closed: closed:Weather closed:Old forum"}},
        {"one profile's chip", all, "", "Work",
         {"pinned: pin:Old wiki", "saved: saved:Trip", "tabs: c1 c2", "closed: closed:Old forum"}},
        {"equal scores keep the recent-first order", all, "design", nullptr, {"results: c2 s2 launch:Designer"}},
        {"a page and the saved tab that holds it", all, "pasta", nullptr, {"results: c3 savedTab:Recipes box#1"}},
        {"a profile's name: its account, pin, window and saved windows", all, "home", nullptr,
         {"account: account:Home",
          "results: pin:Home mail(open) window:2 saved:Recipes box saved:Taxes saved:Garden saved:Music"}},
        {"a scope word alone keeps the account's tabs in recent-first order", all, "@home", nullptr,
         {"account: account:Home", "results: pin:Home mail(open) c3"}},
        {"app windows by app name, then at most three apps to launch, none running", all, "not", nullptr,
         {"results: app:Shopping list app:Ideas launch:Nota launch:Notarize launch:Note Maker"}},
        {"an app named by the typed words comes ahead of the others", all, "nota", nullptr,
         {"results: launch:Nota launch:Notarize"}},
        {"a pin whose page is closed is found by its title and address", all, "wiki", nullptr, {"results: pin:Old wiki"}},
        {"a scope word that names no account keeps window pins and every closed tab", all, "@zz", nullptr,
         {"results: pin:Build shell closed:Weather closed:Old forum"}},
        {"an address opens as typed, letter case kept", all, "example.com/AbC?id=XyZ", nullptr,
         {"open: typed:https://example.com/AbC?id=XyZ"}},
        {"sites: more accounts first, then more tabs, then by host", bySite, "", nullptr,
         {"pinned: pin:Home mail(open) pin:Old wiki pin:Build shell",
          "site|docs.example.com: s2 c2",
          "site|news.example.com: s1 s3",
          "site|cooking.example.org: c3",
          "site|mail.example.com: c1",
          "site|shop.example.net: c5",
          "closed: closed:Weather closed:Old forum"}},
        {"windows with matching tabs only", byWindow, "mail", nullptr,
         {"pinned: pin:Home mail(open)", "window|com.google.Chrome|1: c1"}},
        {"apps: browsers by profile, then other apps by process", byApp, "", nullptr,
         {"pinned: pin:Home mail(open) pin:Old wiki pin:Build shell",
          "app|0|Chrome \u00B7 Work: c1 c2",
          "app|1|Chrome \u00B7 Home: c3",
          "app|2|Chrome \u00B7 Incognito: c5",
          "app|3|Safari: s1 s2 s3",
          "app|4|Notes: app:Shopping list app:Ideas",
          "app|5|Terminal: app:Build shell",
          "closed: closed:Weather closed:Old forum"}},
        {"an account's apps: its pins and tabs, no other apps' windows", byApp, "", "Home",
         {"pinned: pin:Home mail(open)", "app|0|Chrome \u00B7 Home: c3"}},
        {"every saved window", saved, "", nullptr,
         {"saved: saved:Trip saved:Recipes box saved:Research saved:Taxes saved:Garden saved:Music"}},
        {"saved windows by one of their tabs", saved, "pasta", nullptr, {"saved: saved:Recipes box"}},
    };
    // The cases share one model, so mode, query and account are set for each; otherwise one case's
    // chip would carry over into the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        model->setMode(test.mode);
        model->setQuery(test.query);
        if (test.chip) {
            model->setAccount(chip(std::string(test.chip) == "Work" ? work : home));
        } else {
            model->setAccount(std::nullopt);
        }
        EXPECT_EQ(shown(), test.sections);
    }
}

// The number of accounts is added only to the site with more than one: docs.example.com is open in
// Chrome's Work profile and in Safari, while both news tabs are Safari's.
TEST_F(SectionsTest, SectionTitlesAreTheirTexts) {
    model->setMode(PanelModel::Mode::bySite);
    Lines titles;
    for (const auto& section : sections()) titles.push_back(section.title);
    EXPECT_EQ(titles, (Lines{"Pinned", "docs.example.com \u00B7 2 accounts", "news.example.com", "cooking.example.org",
                             "mail.example.com", "shop.example.net", "Recently closed"}));

    model->setMode(PanelModel::Mode::all);
    titles.clear();
    for (const auto& section : sections()) titles.push_back(section.title);
    EXPECT_EQ(titles, (Lines{"Back to", "Pinned", "Windows", "Saved", "Recent first", "Recently closed"}));
}

TEST_F(SectionsTest, ShowingAllWindowsLiftsTheLimitOfSix) {
    model->setShowsAllWindows(true);
    model->invalidate();
    // Index 2 is the windows section, after back and pinned. All eight windows show, and the row
    // with the total is gone.
    EXPECT_EQ(shown().at(2),
              "windows: app:Shopping list window:10 app:Build shell window:2 window:1 window:3 window:11 app:Ideas");
}

TEST_F(SectionsTest, AWebSearchShowsOnlyWhenNothingElseMatchesAndKeepsItsDiacritics) {
    // Nothing in the fixture matches this, which leaves the typed row as the only one. Its text
    // must keep both the accent and the space.
    model->setQuery("caf\u00E9 zzq");
    ASSERT_EQ(sections().size(), 1u);
    EXPECT_EQ(sections()[0].id, "open");
    const auto* typed = sections()[0].items.at(0).as<PanelModel::Typed>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->intent.text, "caf\u00E9 zzq");

    // The query stays set; in saved mode it gives no typed row, so the panel is empty.
    model->setMode(PanelModel::Mode::saved);
    EXPECT_TRUE(sections().empty());
}

TEST_F(SectionsTest, AnUndoableDeleteComesFirst) {
    // Entry 1 is Recipes box, the second newest. Removed with true, it can be brought back, and
    // its row stands above the matches even while a query is set.
    ASSERT_TRUE(saved.remove(saved.entries().at(1), true));
    model->setQuery("home");
    Lines lines = shown();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "undo: undo:Recipes box");
    EXPECT_EQ(lines[1], "account: account:Home");

    // The loop's clock moves past the time the undo row is kept; at 10.5 seconds it is gone
    // without a call to invalidate().
    loop.advance(10.5);
    EXPECT_EQ(shown().at(0), "account: account:Home");
}

TEST_F(SectionsTest, TheBackSectionHoldsTheSixNewestPlaces) {
    // Seven drafts are pushed after the fixture's four places, so the limit and not the length of
    // the history decides what shows. The older four fall outside.
    for (const char* title : {"Draft 1", "Draft 2", "Draft 3", "Draft 4", "Draft 5", "Draft 6", "Draft 7"}) {
        history.push(Place{.pid = notesPID, .bundleID = "com.example.Notes", .appName = "Notes",
                           .windowID = addWindow(notesPID, title), .windowTitle = title});
    }
    // The newest place is the one in front; the six behind it follow.
    EXPECT_EQ(shown().at(0),
              "back: place:Draft 6 place:Draft 5 place:Draft 4 place:Draft 3 place:Draft 2 place:Draft 1");
}

TEST_F(SectionsTest, OtherAppsPlacesLeaveTheBackSectionWhenExcludedOrSwitchedOff) {
    UserDefaults::app().set("excludedApps", PlistValue(PlistValue::Array{PlistValue(std::string("com.example.Terminal"))}));
    model->invalidate();
    EXPECT_EQ(shown().at(0), "back: place:Morning news place:Pasta recipes");

    // Terminal is allowed again first, so its row can only be missing because of the second
    // setting. The two browser places stay in both cases.
    UserDefaults::app().remove("excludedApps");
    UserDefaults::app().set("showAppWindows", PlistValue(false));
    model->invalidate();
    EXPECT_EQ(shown().at(0), "back: place:Morning news place:Pasta recipes");
}

TEST_F(SectionsTest, ExpandedSavedWindowsShowTheirTabs) {
    model->setMode(PanelModel::Mode::saved);
    // Entry 1 is Recipes box. Its tabs follow it directly, numbered from 0, ahead of the next
    // saved window; folding it takes both rows out again.
    model->expand(saved.entries().at(1), true);
    EXPECT_EQ(shown(), (Lines{"saved: saved:Trip saved:Recipes box savedTab:Recipes box#0 savedTab:Recipes box#1 "
                              "saved:Research saved:Taxes saved:Garden saved:Music"}));
    model->expand(saved.entries().at(1), false);
    EXPECT_EQ(shown(), (Lines{"saved: saved:Trip saved:Recipes box saved:Research saved:Taxes saved:Garden saved:Music"}));
}

TEST_F(SectionsTest, CyclingListsPlacesThenTabsThenAppWindowsWithoutRepeats) {
    // Neither the query, which matches nothing, nor the saved mode narrows the cycling list. c3
    // and s1 show only as places, and c4 is listed although it is pinned.
    model->setQuery("zzz");
    model->setMode(PanelModel::Mode::saved);
    model->setCycling(true);
    // The places behind, every tab not already a place, every app window no place carries.
    EXPECT_EQ(shown(), (Lines{"cycle: place:Morning news place:Build shell place:Pasta recipes c1 c2 c4 c5 s2 s3 "
                              "app:Shopping list app:Ideas"}));
}

TEST_F(SectionsTest, CyclingLeavesOutTheTabUsedLast) {
    scripted(chrome.bundleID).front = std::optional<BrowserTab>(liveTab("c2"));
    // The store and the source are parameters, not captures: the lambda is a temporary that is
    // gone once the statement ends, while a coroutine keeps its parameters in its own frame.
    spawn([](TabStore& store, std::shared_ptr<BrowserSource> source) -> Task<void> {
        auto noting = store.noteFront(std::move(source));
        (void)co_await std::move(noting);
    }(store, store.source(chrome.bundleID)));
    loop.runUntilIdle();
    model->setCycling(true);
    const Lines lines = shown();
    ASSERT_EQ(lines.size(), 1u);
    // The spaces around c2 match the whole id. In the test above c2 stands between c1 and c4, so
    // it would be found here if it were still listed.
    EXPECT_EQ(lines[0].find(" c2 "), std::string::npos) << lines[0];
}

TEST_F(SectionsTest, AMoreRecentTabWinsAnEqualScore) {
    // The listing alone puts c2 before s2 for this query. Noting s2 as Safari's front tab makes it
    // the more recent one and turns the two round.
    scripted(safariID).front = std::optional<BrowserTab>(liveTab("s2"));
    spawn([](TabStore& store, std::shared_ptr<BrowserSource> source) -> Task<void> {
        auto noting = store.noteFront(std::move(source));
        (void)co_await std::move(noting);
    }(store, store.source(safariID)));
    loop.runUntilIdle();
    model->setQuery("design");
    EXPECT_EQ(shown(), (Lines{"results: s2 c2 launch:Designer"}));
}

}  // namespace
}  // namespace norvale
