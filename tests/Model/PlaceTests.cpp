// A place's identity and the title the panel shows for it.

#include "Model/Place.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

// The browser kind is looked up in a new registry and dereferenced unchecked, so its bundle id
// must be in the built-in catalogue. Window 7 and index 1 are the same for each tab; a case varies
// only the tab id, title and url.
BrowserTab chromeTab(std::string tabID, std::string title, std::string url) {
    return BrowserTab{.browser = *BrowserRegistry().kind("com.google.Chrome"),
                      .windowID = 7,
                      .tabID = std::move(tabID),
                      .index = 1,
                      .title = std::move(title),
                      .url = std::move(url)};
}

// A missing window number becomes "-" and a missing tab an empty last part, so the separators stay
// in place. In the third case the 120 comes from the place itself: the tab's own window number, 7,
// doesn't appear in the key.
TEST(Place, KeyIsPidWindowNumberAndTabRecencyKey) {
    struct Case {
        std::optional<std::uint32_t> windowID;
        std::optional<BrowserTab> tab;
        std::string key;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "412|-|"},
        {120u, std::nullopt, "412|120|"},
        {120u, chromeTab("9", "Mail", "https://mail.test/"), "412|120|com.google.Chrome|9"},
    };
    for (const auto& c : cases) {
        Place place{.pid = 412, .windowID = c.windowID, .tab = c.tab};
        EXPECT_EQ(place.key(), c.key);
        EXPECT_EQ(place.id(), c.key);
    }
}

TEST(Place, PlacesWithOneKeyAreEqualWhateverTheirTitleOrTime) {
    Place first{.pid = 3, .windowID = 5u, .windowTitle = "One", .at = 1};
    Place second{.pid = 3, .windowID = 5u, .windowTitle = "Two", .at = 2};
    EXPECT_EQ(first, second);
    // The window number is part of the key, which goes from "3|5|" to "3|6|", so the two places
    // stop being equal.
    second.windowID = 6u;
    EXPECT_NE(first, second);
}

// The cases fix an order of choice: a tab's title comes first, then its url when that title is
// empty. Without a tab the window title is used after the cut, and the app name when nothing is
// left of it.
TEST(Place, TitleDropsTheBrowsersOwnNameAtTheEndOfTheWindowTitle) {
    struct Case {
        std::optional<std::string> bundleID;
        std::string windowTitle;
        std::optional<BrowserTab> tab;
        std::string title;
    };
    const Case cases[] = {
        {"com.google.Chrome", "Inbox - Google Chrome", std::nullopt, "Inbox"},
        // Only the first occurrence of the ending counts, and what follows it goes too.
        {"com.google.Chrome", "A - Google Chrome - B", std::nullopt, "A"},
        {"com.google.Chrome", "Inbox", std::nullopt, "Inbox"},
        {"com.google.Chrome", " - Google Chrome", std::nullopt, "Chrome"},
        {"com.google.Chrome", "", std::nullopt, "Chrome"},
        // The search is case-sensitive.
        {"com.google.Chrome", "Inbox - google chrome", std::nullopt, "Inbox - google chrome"},
        // Safari's kind has no title name; other apps are never cut.
        {"com.apple.Safari", "Inbox - Safari", std::nullopt, "Inbox - Safari"},
        {"com.example.Notes", "List - Google Chrome", std::nullopt, "List - Google Chrome"},
        {std::nullopt, "", std::nullopt, "Chrome"},
        {"com.google.Chrome", "Inbox - Google Chrome", chromeTab("1", "Mail", "https://mail.test/"), "Mail"},
        {"com.google.Chrome", "Inbox - Google Chrome", chromeTab("1", "", "https://mail.test/"), "https://mail.test/"},
    };
    BrowserRegistry registry;
    for (const auto& c : cases) {
        // The app name is "Chrome" in all cases, so an expected "Chrome" shows that the fallback
        // was taken.
        Place place{.pid = 1, .bundleID = c.bundleID, .appName = "Chrome", .windowTitle = c.windowTitle, .tab = c.tab};
        EXPECT_EQ(place.title(registry), c.title) << c.windowTitle;
    }
}

TEST(Place, OnlyCatalogueBrowsersArePlacesOfABrowser) {
    BrowserRegistry registry;
    EXPECT_TRUE((Place{.bundleID = "com.apple.Safari"}).isBrowser(registry));
    EXPECT_FALSE((Place{.bundleID = "com.example.Notes"}).isBrowser(registry));
    // A place without a bundle id can't be looked up and counts as no browser.
    EXPECT_FALSE((Place{}).isBrowser(registry));
    // The answer comes from the registry passed in, so a kind registered at run time counts from
    // then on.
    registry.registerKind(BrowserKind{.bundleID = "com.example.Browser", .name = "Example"});
    EXPECT_TRUE((Place{.bundleID = "com.example.Browser"}).isBrowser(registry));
}

}  // namespace
}  // namespace norvale::testing
