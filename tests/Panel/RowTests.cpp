// What a panel row derives from its item and the stores: its icon, its secondary text, its browser and
// profile, whether it is pinned or asleep, and when two rows count as the same so that the list leaves
// the drawn one alone.

#include "SectionsFixture.h"

#include "Panel/Row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Kind = RowIcon::Kind;

// Rows are built over the fixture's stores and asked for what they show; nothing is drawn. The
// pins are used by place: 0 is the page of tab c4, which is open, 1 is a wiki page that is not,
// and 2 is a window of Terminal.
class RowTest : public testing::SectionsFixture {
protected:
    // The row holds pointers to the model and the stores, so it must not outlive the fixture and
    // sees later changes in them. Whether it is a duplicate is told to it, not worked out from the
    // tabs.
    Row row(Item item, bool isDuplicate = false) {
        return Row{.model = model.get(), .item = std::move(item), .isDuplicate = isDuplicate, .favicons = &favicons,
                   .pins = &pins, .installed = &catalogue};
    }
    SavedWindow savedNamed(const std::string& name) {
        for (const auto& window : saved.entries())
            if (window.name == name) return window;
        ADD_FAILURE() << "no saved window " << name;
        return {};
    }
    Pin pinAt(std::size_t place) { return pins.pins().at(place); }
    void faviconFor(const std::string& host) {
        // A single pixel is enough for a picture. It carries the host as its name, which lets a
        // test see from the icon whose favicon was taken.
        favicons.cell(host).image.set(Image{.width = 1, .height = 1, .argb = {0xff336699}, .name = host});
    }
    BrowserWindow windowNumbered(std::int64_t id) {
        for (const auto& window : BrowserWindow::windows(store.tabs()))
            if (window.windowID == id) return window;
        ADD_FAILURE() << "no window " << id;
        return {};
    }
};

TEST_F(RowTest, TheIconIsTheFirstStepThatYieldsAPicture) {
    faviconFor("mail.example.com");
    // The wiki has a picture as well, yet its pin is expected to show the letter W below: a stored
    // favicon is not used for a pin whose page isn't open.
    faviconFor("wiki.example.com");
    faviconFor("air.example.com");
    faviconFor("forum.example.com");
    SavedWindow trip = savedNamed("Trip");
    SavedWindow unknown = trip;
    unknown.browser = "com.example.Unknown";
    const BrowserKind chromeKind = *registry.kind(chrome.bundleID);
    struct Case {
        const char* name;
        Item item;
        Kind kind;
        std::string what;  // the browser's bundle id, the glyph's name or the tile's letter
        double opacity = 1;
        bool badge = false;
    };
    // Opacity 1 and no badge are expected where a case doesn't say otherwise. Trip holds one tab,
    // so index 0 has a favicon while index 4 has no page and ends on a letter. The letter need not
    // come from the row's name: the app called Clock gets N, and the saved window called Trip gets
    // 1.
    const std::vector<Case> cases = {
        {"an account shows its browser", Item{chip(home)}, Kind::browser, chrome.bundleID},
        {"a browser window shows its browser", Item{windowNumbered(1)}, Kind::browser, chrome.bundleID},
        {"a saved window of a known browser has the badge", Item{trip}, Kind::browser, chrome.bundleID, 1, true},
        {"a saved window of an unknown browser gets a letter", Item{unknown}, Kind::letter, "1"},
        {"the undo row", Item{Item::UndoRow{trip}}, Kind::glyph, "arrow.uturn.backward"},
        {"the show-all rows", Item{Item::ShowAllSaved{6}}, Kind::glyph, "ellipsis"},
        {"the windows' show-all row", Item{Item::ShowAllWindows{8}}, Kind::glyph, "ellipsis"},
        {"a saved tab with a favicon", Item{Item::SavedTabRow{trip, 0}}, Kind::favicon, "air.example.com"},
        {"a saved tab past the end", Item{Item::SavedTabRow{trip, 4}}, Kind::letter, "T"},
        {"a closed tab never shows a favicon", Item{closedTabs.entries().at(1)}, Kind::glyph, "clock.arrow.circlepath"},
        {"a tab with a favicon", Item{liveTab("c4")}, Kind::favicon, "mail.example.com"},
        {"a tab whose favicon has not come", Item{liveTab("c3")}, Kind::letter, "C"},
        {"a pinned tab that is closed", Item{Item::PinRow{pinAt(1), std::nullopt}}, Kind::letter, "W"},
        {"a running app without an icon", Item{RunningApp{.pid = 99999, .name = "Clock"}}, Kind::letter, "N"},
        {"a typed address shows its account's browser",
         Item{PanelModel::Typed{.intent = TypedQuery::Intent::address("example.org", "https://example.org/"), .account = Account{chromeKind, std::nullopt, std::nullopt},
                                .url = "https://example.org/"}},
         Kind::browser, chrome.bundleID},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto item = test.item;
        RowIcon icon = row(item).icon(item.tab());
        EXPECT_EQ(icon.kind, test.kind);
        EXPECT_EQ(icon.opacity, test.opacity);
        EXPECT_EQ(icon.savedBadge, test.badge);
        // The picture sits in a different field for each kind, so the expected kind picks the
        // field that is held against the case's text.
        switch (test.kind) {
        case Kind::browser: EXPECT_EQ(icon.browser->bundleID, test.what); break;
        case Kind::glyph: EXPECT_EQ(icon.symbol, test.what); break;
        case Kind::letter: EXPECT_EQ(icon.letter, test.what); break;
        case Kind::favicon: EXPECT_EQ(icon.image.name, test.what); break;
        default: break;
        }
    }
}

TEST_F(RowTest, APinnedWindowShowsItsBrowserOrAppAndOtherwiseNothing) {
    // A window pin of a browser that is not open shows the browser's icon.
    ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.pid = 0, .appName = "Chrome", .isBrowserWindow = true}, "Old window",
                                  chrome.bundleID, std::nullopt));
    const Pin browserPin = pins.pins().back();
    RowIcon browserIcon = row(Item{Item::PinRow{browserPin, std::nullopt}}).icon(std::nullopt);
    EXPECT_EQ(browserIcon.kind, Kind::browser);
    EXPECT_EQ(browserIcon.browser->bundleID, chrome.bundleID);

    // An app that neither runs nor is installed leaves the square empty.
    // (A pin the store doesn't hold, so the row's own copy counts.)
    Pin nowhere = browserPin;
    nowhere.id = Uuid::random();
    nowhere.browser = "com.example.Gone";
    // Bundle id and process id are both replaced, so neither leads to an app whose icon could be
    // shown. The result is an empty square, not a letter.
    nowhere.window->pid = 99999;
    RowIcon empty = row(Item{Item::PinRow{nowhere, std::nullopt}}).icon(std::nullopt);
    EXPECT_EQ(empty.kind, Kind::empty);
}

TEST_F(RowTest, TheLetterTileUpperCasesTheFirstCharacter) {
    EXPECT_EQ(RowIcon::ofLetter("github.com").letter, "G");
    // The accented letter takes two bytes in UTF-8, so the tile must cut at a character, not at a
    // byte, and upper-case beyond ASCII.
    EXPECT_EQ(RowIcon::ofLetter("élan.fr").letter, "É");
    EXPECT_EQ(RowIcon::ofLetter("").letter, "");
}

TEST_F(RowTest, TheStandInOfASavedTabIsItsPlaceholderTab) {
    SavedWindow trip = savedNamed("Trip");
    // A saved tab has no live tab, so the row makes up a BrowserTab from the saved window's
    // browser and profile and the tab's title and address. Its index is the place in the saved
    // window, and its window number is 0.
    auto standIn = row(Item{Item::SavedTabRow{trip, 0}}).standIn();
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->browser.bundleID, chrome.bundleID);
    EXPECT_EQ(standIn->url, "https://air.example.com/f");
    EXPECT_EQ(standIn->title, "Flights");
    EXPECT_EQ(standIn->index, 0);
    EXPECT_EQ(standIn->windowID, 0);
    EXPECT_EQ(standIn->profile, (Profile{chrome.bundleID, "Default", "Work", std::nullopt}));

    // Trip has one tab, so 0 is the one valid place: -1 falls before it and 1 just past it. An
    // unknown browser gives no tab either, nor does the row of the saved window itself.
    EXPECT_FALSE(row(Item{Item::SavedTabRow{trip, -1}}).standIn());
    EXPECT_FALSE(row(Item{Item::SavedTabRow{trip, 1}}).standIn());
    SavedWindow unknown = trip;
    unknown.browser = "com.example.Unknown";
    EXPECT_FALSE(row(Item{Item::SavedTabRow{unknown, 0}}).standIn());
    EXPECT_FALSE(row(Item{trip}).standIn());
}

TEST_F(RowTest, TheDetailJoinsNotOpenAndDuplicateInThatOrder) {
    struct Case {
        const char* name;
        Item item;
        bool duplicate;
        std::string detail;
    };
    // The notes come in a fixed order with a dot before each, and one that doesn't apply leaves no
    // stray dot. The window pin is flagged as a duplicate and has no live window, and still shows
    // Terminal without either note.
    const std::vector<Case> cases = {
        {"a tab open twice", Item{liveTab("c3")}, true, "cooking.example.org \u00B7 duplicate"},
        {"a pinned tab that is closed", Item{Item::PinRow{pinAt(1), std::nullopt}}, false, "wiki.example.com \u00B7 not open"},
        {"both", Item{Item::PinRow{pinAt(1), std::nullopt}}, true, "wiki.example.com \u00B7 not open \u00B7 duplicate"},
        {"a window pin shows its host alone", Item{Item::PinRow{pinAt(2), std::nullopt}}, true, "Terminal"},
        {"an account shows its browser", Item{chip(home)}, false, "Chrome"},
        {"a show-all row shows nothing", Item{Item::ShowAllSaved{6}}, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(row(test.item, test.duplicate).detail(), test.detail);
    }
}

TEST_F(RowTest, LabelsNameTheProfileOrTheBrowserAndNeverAWindow) {
    EXPECT_EQ(row(Item{liveTab("c3")}).labelName(), "Home");
    // Tab c5 is expected to fall back to the model's label for the browser without a profile,
    // whereas c3 names its profile.
    EXPECT_EQ(row(Item{liveTab("c5")}).labelName(), model->label(*registry.kind(chrome.bundleID), std::nullopt, true));
    EXPECT_FALSE(row(Item{windowNumbered(1)}).labelName());
    EXPECT_FALSE(row(Item{chip(home)}).labelName());
    EXPECT_FALSE(row(Item{Item::PinRow{pinAt(2), std::nullopt}}).labelName());
    Item typed{PanelModel::Typed{.intent = TypedQuery::Intent::address("example.org", "https://example.org/"), .account = chip(home), .url = "https://example.org/"}};
    EXPECT_EQ(row(typed).labelName(), "Chrome");
}

TEST_F(RowTest, PinsMarkTheirRowsAndOnlyLivePinsHaveASlot) {
    EXPECT_TRUE(row(Item{liveTab("c4")}).isPinned());
    EXPECT_FALSE(row(Item{liveTab("c3")}).isPinned());
    // Slots count from 1, so the pin at place 1 has slot 2.
    EXPECT_EQ(row(Item{Item::PinRow{pinAt(1), std::nullopt}}).slot(), 2);
    Pin dropped = pinAt(1);
    // Toggling a tab with the pinned address takes that pin out of the store, which is why the pin
    // is copied first. Its row goes on counting as pinned, but the slot depends on the store's
    // list and is gone.
    pins.toggle(chromeTab(9, "gone", 1, "Old wiki", "https://wiki.example.com/old", work));
    Row gone = row(Item{Item::PinRow{dropped, std::nullopt}});
    EXPECT_TRUE(gone.isPinned());
    EXPECT_FALSE(gone.slot());
}

TEST_F(RowTest, APinnedWindowWithNoLiveWindowIsAsleep) {
    Pin windowPin = pinAt(2);
    ASSERT_TRUE(windowPin.window);
    Pin unlinked = windowPin;
    unlinked.window->key.reset();
    // The store's copy still has its key and would count before the row's own. Once it is removed,
    // the row has to go by the copy without a key, which is tied to no open window.
    pins.remove(windowPin);
    EXPECT_TRUE(row(Item{Item::PinRow{unlinked, std::nullopt}}).isAsleep());
    EXPECT_FALSE(row(Item{Item::PinRow{pinAt(0), liveTab("c4")}}).isAsleep());
    EXPECT_FALSE(row(Item{liveTab("c3")}).isAsleep());
}

TEST_F(RowTest, RowsAreEqualOnlyWhenNothingTheyShowChanged) {
    const BrowserTab tab = liveTab("c3");
    Row base = row(Item{tab});
    // Two ways to make a row that differs in one point: changed() copies the base and alters the
    // row's own fields, while withTab() alters a copy of the tab and builds a new row around it.
    auto changed = [&](auto change) {
        Row other = base;
        change(other);
        return other;
    };
    auto withTab = [&](auto change) {
        BrowserTab other = tab;
        change(other);
        return row(Item{other});
    };
    SavedWindow recipes = savedNamed("Recipes box");
    // The same saved window with one tab more. Comparing ids alone would call the two rows equal
    // and leave the old count on screen.
    SavedWindow grown = recipes;
    grown.tabs.push_back(SavedTab{"Bread", "https://bread.example.org/"});
    struct Case {
        const char* name;
        Row left;
        Row right;
        bool equal;
    };
    // The first case builds a second row from the same tab, so equality goes by content. The
    // profile and account cases stand for a later read that fills these in on an otherwise
    // unchanged tab. The pin's row must differ once its live tab is gone, although the pin is the
    // same.
    const std::vector<Case> cases = {
        {"the same row", base, row(Item{tab}), true},
        {"another selection", base, changed([](Row& r) { r.isSelected = true; }), false},
        {"another menu target", base, changed([](Row& r) { r.isMenuTarget = true; }), false},
        {"a duplicate now", base, changed([](Row& r) { r.isDuplicate = true; }), false},
        {"other lit characters", base, changed([](Row& r) { r.hits = PanelModel::RowHits{{0}, {}}; }), false},
        {"a new title", base, withTab([](BrowserTab& t) { t.title = "Pasta"; }), false},
        {"a profile resolved by a later read", row(Item{[&] {
             BrowserTab bare = tab;
             bare.profile.reset();
             return bare;
         }()}),
         base, false},
        {"a Google account resolved by a later read", base,
         withTab([](BrowserTab& t) { t.googleAccount = GoogleAccount{.address = "me@example.com"}; }), false},
        {"private now", base, withTab([](BrowserTab& t) { t.isPrivate = true; }), false},
        {"a pinned tab that closed", row(Item{Item::PinRow{pinAt(0), liveTab("c4")}}),
         row(Item{Item::PinRow{pinAt(0), std::nullopt}}), false},
        {"a saved window whose count changed", row(Item{recipes}), row(Item{grown}), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.left == test.right, test.equal);
    }
}

}  // namespace
}  // namespace norvale
