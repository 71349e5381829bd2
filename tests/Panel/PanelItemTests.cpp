// Rows of the panel: the identity of each of the fifteen cases, their tabs and addresses, and the texts of
// the typed row and of a destination.

#include "Panel/PanelModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Kind = Item::Kind;

const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
// The profile repeats the browser's bundle identifier, which is why it stands twice in an
// account's id: account|com.google.Chrome|com.google.Chrome|Profile 1|.
const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
// Dereferenced without a check as the program starts, so the text has to be a valid UUID. The ids
// below print it in the same capitals.
const Uuid someID = *Uuid::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");

// Its id joins browser, window, tab and index: com.google.Chrome|3|77|2. The address differs from
// the one stored in the pin, so a test can tell which of the two a row gave.
BrowserTab tab() {
    return BrowserTab{.browser = chrome, .windowID = 3, .tabID = "77", .index = 2, .title = "Docs",
                      .url = "https://www.example.com/docs"};
}

Pin tabPin() {
    return Pin{.id = someID, .browser = chrome.bundleID, .url = "https://example.com/stored", .title = "Stored"};
}

// A pin of a whole window has no address: the url is emptied, and a row made from it must answer
// none rather than an empty string.
Pin windowPin() {
    Pin pin = tabPin();
    pin.url.clear();
    pin.window = PinnedWindow{.appName = "Chrome", .isBrowserWindow = true};
    return pin;
}

SavedWindow savedWindow() {
    SavedWindow saved;
    saved = SavedWindow{.id = someID, .name = "Research", .browser = chrome.bundleID,
                        .tabs = {SavedTab{"One", "https://one.example/"}, SavedTab{"", "https://two.example/"}}};
    return saved;
}

PanelModel::Typed typed(TypedQuery::Intent intent, Account account) {
    // Worked out before intent is moved from on the next line. A search has no url of its own and
    // gets one built from its text.
    std::string url = intent.url.empty() ? "https://www.google.com/search?q=" + intent.text : intent.url;
    return PanelModel::Typed{.intent = std::move(intent), .account = std::move(account), .url = std::move(url)};
}

TEST(PanelItem, EachCaseHasItsNumberAndIdentity) {
    ClosedTab closedTab;
    closedTab = ClosedTab{tab(), 0};
    // Set by hand after construction, so the id expected below can be a fixed text.
    closedTab.id = someID;
    // The row's id takes the process, the window and the tab's browser and tabID but not its
    // index, so it stays the same when the tab moves within its window.
    Place place{.pid = 42, .windowID = 9, .tab = tab()};
    AppWindow window{.pid = 50, .bundleID = "com.example.Notes", .appName = "Notes", .title = "Ideas", .windowID = 12};
    InstalledApp installed{.url = "/Applications/Sound Mixer.app", .bundleID = std::nullopt, .name = "Sound Mixer"};
    struct Case {
        Item row;
        Kind kind;
        int number;
        std::string id;
    };
    const std::vector<Case> cases = {
        {Item{place}, Kind::place, 0, "place|42|9|com.google.Chrome|77"},
        {Item{Item::PinRow{tabPin(), std::nullopt}}, Kind::pin, 1, "pin|0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"},
        {Item{tab()}, Kind::tab, 2, "com.google.Chrome|3|77|2"},
        {Item{Account{chrome, work, std::nullopt}}, Kind::account, 3, "account|com.google.Chrome|com.google.Chrome|Profile 1|"},
        {Item{closedTab}, Kind::closed, 4, "closed|0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"},
        {Item{typed(TypedQuery::Intent::address("example.com", "https://example.com"), Account{chrome, work, std::nullopt})},
         Kind::typed, 5, "typed|com.google.Chrome|com.google.Chrome|Profile 1||https://example.com"},
        {Item{BrowserWindow{.browser = chrome, .windowID = 3}}, Kind::window, 6, "window|com.google.Chrome|3"},
        {Item{savedWindow()}, Kind::saved, 7, "saved|0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"},
        {Item{Item::SavedTabRow{savedWindow(), 1}}, Kind::savedTab, 8, "savedtab|0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9|1"},
        {Item{Item::UndoRow{savedWindow()}}, Kind::undo, 9, "undo|0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"},
        {Item{Item::ShowAllSaved{12}}, Kind::showAllSaved, 10, "showAllSaved"},
        {Item{window}, Kind::appWindow, 11, "app|com.example.Notes|12"},
        {Item{RunningApp{.pid = 50, .bundleID = "com.example.Notes", .name = "Notes"}}, Kind::app, 12,
         "runningapp|com.example.Notes"},
        {Item{Item::ShowAllWindows{8}}, Kind::showAllWindows, 13, "showAllWindows"},
        {Item{installed}, Kind::launch, 14, "launch|/Applications/Sound Mixer.app"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.row.kind(), c.kind) << c.id;
        EXPECT_EQ(static_cast<int>(c.row.kind()), c.number) << c.id;
        EXPECT_EQ(c.row.id(), c.id);
    }
}

// The process number steps in when there is no bundle identifier. Likewise an installed app goes
// by its bundle identifier if it has one, and by its path otherwise.
TEST(PanelItem, ARunningAppWithoutBundleIdentifierIsNamedByItsProcess) {
    EXPECT_EQ((Item{RunningApp{.pid = 4711, .name = "Tool"}}.id()), "runningapp|4711");
    InstalledApp app{.url = "/Applications/Notes.app", .bundleID = "com.example.Notes", .name = "Notes"};
    EXPECT_EQ(Item{app}.id(), "launch|com.example.Notes");
}

TEST(PanelItem, TabsAndAddressesOfEachCase) {
    BrowserTab open = tab();
    // Differs from the pin's stored address, so the case with an open tab shows that the live
    // address wins; without the tab the stored one is used.
    open.url = "https://example.com/stored?live";
    ClosedTab closedTab{tab(), 0};
    struct Case {
        Item row;
        std::optional<std::string> tabID;
        std::optional<std::string> url;
    };
    // A closed tab has an address but isn't open, so it gives no tab. Positions 2 and -1 lie
    // outside the saved window's two tabs and give no address.
    const std::vector<Case> cases = {
        {Item{Place{.pid = 42, .tab = tab()}}, tab().id(), "https://www.example.com/docs"},
        {Item{Place{.pid = 42}}, std::nullopt, std::nullopt},
        {Item{Item::PinRow{tabPin(), open}}, open.id(), "https://example.com/stored?live"},
        {Item{Item::PinRow{tabPin(), std::nullopt}}, std::nullopt, "https://example.com/stored"},
        {Item{Item::PinRow{windowPin(), std::nullopt}}, std::nullopt, std::nullopt},
        {Item{tab()}, tab().id(), "https://www.example.com/docs"},
        {Item{closedTab}, std::nullopt, "https://www.example.com/docs"},
        {Item{typed(TypedQuery::Intent::search("rust"), Account{chrome, std::nullopt, std::nullopt})}, std::nullopt,
         "https://www.google.com/search?q=rust"},
        {Item{BrowserWindow{.browser = chrome, .windowID = 3, .tabs = {tab()}}}, std::nullopt, std::nullopt},
        {Item{Item::SavedTabRow{savedWindow(), 1}}, std::nullopt, "https://two.example/"},
        {Item{Item::SavedTabRow{savedWindow(), 2}}, std::nullopt, std::nullopt},
        {Item{Item::SavedTabRow{savedWindow(), -1}}, std::nullopt, std::nullopt},
        {Item{savedWindow()}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto rowTab = c.row.tab();
        EXPECT_EQ(rowTab ? std::optional(rowTab->id()) : std::nullopt, c.tabID) << c.row.id();
        EXPECT_EQ(c.row.url(), c.url) << c.row.id();
    }
}

// The title falls back to the browser's name when there is no profile. The host comes from the
// url, not from the typed text; a url with no host in it, such as "not a url", is given back
// whole.
TEST(PanelTyped, TitleNamesTheProfileElseTheBrowserAndHostDropsWww) {
    Account profile{chrome, work, std::nullopt};
    Account browser{chrome, std::nullopt, std::nullopt};
    auto search = typed(TypedQuery::Intent::search("café au lait"), profile);
    auto address = typed(TypedQuery::Intent::address("www.Example.com/a", "https://www.example.com/a"), browser);
    EXPECT_EQ(search.title(), "Search for café au lait in Work");
    EXPECT_EQ(address.title(), "Open www.Example.com/a in Chrome");
    EXPECT_EQ(search.host(), "google.com");
    EXPECT_EQ(address.host(), "example.com");
    EXPECT_EQ(typed(TypedQuery::Intent::address("x", "not a url"), browser).host(), "not a url");
}

// The bar stays when a side is missing: a browser without a profile ends in one, and an empty
// destination is a lone bar.
TEST(PanelDestination, IdJoinsBundleAndProfileDirectory) {
    EXPECT_EQ((PanelModel::Destination{chrome, work}.id()), "com.google.Chrome|Profile 1");
    EXPECT_EQ((PanelModel::Destination{chrome, std::nullopt}.id()), "com.google.Chrome|");
    EXPECT_EQ((PanelModel::Destination{}.id()), "|");
}

}  // namespace
}  // namespace norvale
