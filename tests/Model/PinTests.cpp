/*
 * Checks how a pin is compared with open tabs. Pin::match gives one tab a rank from 1 to 3 or
 * none, and PinStore::tab uses that rank to choose the tab for a pin from a list, with the tab's
 * active state, window order and list position breaking ties. Pin::host supplies a pin's host, or
 * a stand-by text where there is no address to take it from. Neither a store nor defaults are
 * needed, as the calls work on the values passed in.
 */
#include "Model/Pin.h"
#include "Model/PinStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};
const BrowserKind kSafari{"com.apple.Safari", "Safari", std::nullopt, Family::webkit, std::nullopt};

// The title "Pinned" differs from the "Page" of tab(), so a match can never come from the titles.
Pin tabPin(std::string url, std::optional<std::string> directory = std::nullopt) {
    return Pin{.id = Uuid::random(),
               .browser = kChrome.bundleID,
               .profileDirectory = std::move(directory),
               .profileName = std::nullopt,
               .url = std::move(url),
               .title = "Pinned"};
}

// Without a directory the tab has no profile at all, which is not the same as a profile that
// differs from the pin's.
BrowserTab tab(std::string url, std::optional<std::string> directory = std::nullopt) {
    BrowserTab result{
        .browser = kChrome, .windowID = 1, .tabID = "1", .index = 1, .title = "Page", .url = std::move(url)};
    if (directory) result.profile = Profile{.browser = kChrome.bundleID, .directory = *directory, .name = *directory};
    return result;
}

// An empty expected value means no match; otherwise a higher number is a better one.
struct MatchCase {
    const char* what;
    Pin pin;
    BrowserTab tab;
    std::optional<int> expected;
};

TEST(Pin, MatchRanksSameAddressThenNormalizedThenHost) {
    BrowserTab privateTab = tab("https://a.example/x");
    privateTab.isPrivate = true;
    BrowserTab safariTab = tab("https://a.example/x");
    safariTab.browser = kSafari;
    // Its address is empty, like that of the tab it is compared with, so the case shows that a
    // window pin is refused before equal addresses could count.
    Pin windowPin = tabPin("");
    windowPin.window = PinnedWindow{.appName = "Chrome", .isBrowserWindow = true};

    const std::vector<MatchCase> cases = {
        {"same address", tabPin("https://a.example/x?q=1"), tab("https://a.example/x?q=1"), 3},
        {"without query, fragment and trailing slash", tabPin("https://a.example/x/"),
         tab("https://a.example/x?q=1#top"), 2},
        {"only the host, www. dropped", tabPin("https://www.a.example/x"), tab("https://a.example/y"), 1},
        {"another host", tabPin("https://a.example/x"), tab("https://b.example/x"), std::nullopt},
        {"another browser", tabPin("https://a.example/x"), safariTab, std::nullopt},
        {"a private tab, same address", tabPin("https://a.example/x"), privateTab, std::nullopt},
        {"a window pin", windowPin, tab(""), std::nullopt},
        {"another profile", tabPin("https://a.example/x", "Profile 1"), tab("https://a.example/x", "Default"),
         std::nullopt},
        {"the same profile", tabPin("https://a.example/x", "Default"), tab("https://a.example/x", "Default"), 3},
        {"a tab without profile", tabPin("https://a.example/x", "Profile 1"), tab("https://a.example/x"), 3},
        {"a pin without profile directory", tabPin("https://a.example/x", ""), tab("https://a.example/x", "Default"),
         3},
    };
    for (const auto& each : cases) EXPECT_EQ(each.pin.match(each.tab), each.expected) << each.what;
}

TEST(Pin, HostOfWindowPinIsItsAppName) {
    Pin pin = tabPin("");
    pin.window = PinnedWindow{.appName = "Notes"};
    EXPECT_EQ(pin.host(), "Notes");
    EXPECT_EQ(tabPin("not a url").host(), "not a url");
    EXPECT_EQ(tabPin("https://www.www.a.example/").host(), "www.a.example");
    EXPECT_EQ(tabPin("https://féchpo.mari.com/x").host(), "xn--fchpo-bsa.mari.com");
    EXPECT_EQ(tabPin("https://github.com/csfé").host(), "github.com");
}

TEST(PinStoreTab, BestMatchWinsThenActiveThenWindowOrderThenListOrder) {
    Pin pin = tabPin("https://a.example/x");
    // The id serves as the candidate's name, by which the result is recognised below.
    auto candidate = [](std::string id, std::string url, bool active, std::int64_t order) {
        BrowserTab result = tab(std::move(url));
        result.tabID = std::move(id);
        result.isActiveInWindow = active;
        result.windowOrder = order;
        return result;
    };
    struct Case {
        const char* what;
        std::vector<BrowserTab> tabs;
        std::optional<std::string> expected;
    };
    // The criteria apply strictly in turn, so in the first two cases the loser is ahead on a later
    // one: "host" is active with order 0 but has rank 1, and loses to "exact" with rank 3,
    // inactive and order 5. A full tie goes to the earlier tab, so the result depends on the order
    // of the list.
    const std::vector<Case> cases = {
        {"higher match beats active",
         {candidate("host", "https://a.example/y", true, 0), candidate("exact", "https://a.example/x", false, 5)},
         "exact"},
        {"active beats inactive",
         {candidate("idle", "https://a.example/x", false, 0), candidate("front", "https://a.example/x", true, 5)},
         "front"},
        {"both active: smaller window order",
         {candidate("later", "https://a.example/x", true, 4), candidate("sooner", "https://a.example/x", true, 2)},
         "sooner"},
        {"all equal: first in the list",
         {candidate("first", "https://a.example/x", true, 2), candidate("second", "https://a.example/x", true, 2)},
         "first"},
        {"host alone is taken when nothing better exists",
         {candidate("host", "https://a.example/other", false, 0)},
         "host"},
        {"no match", {candidate("none", "https://b.example/x", true, 0)}, std::nullopt},
    };
    for (const auto& each : cases) {
        auto found = PinStore::tab(pin, each.tabs);
        EXPECT_EQ(found ? std::optional(found->tabID) : std::nullopt, each.expected) << each.what;
    }
}

}  // namespace
}  // namespace norvale
