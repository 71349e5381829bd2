// The tab store's pure decisions: problem lines, the merge, the recency list and the recent-first order.

#include "Model/TabStore.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

// The bundle ID opens the recency keys spelled out in the tests below and the name is printed in
// the problem lines, so changing either one breaks expected strings.
BrowserKind chromium() {
    return BrowserKind{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
}
BrowserKind webkit() {
    return BrowserKind{.bundleID = "com.apple.Safari", .name = "Safari", .family = BrowserKind::Family::webkit};
}
// The title doubles as the tab ID, so a title in an expected order also names the tab inside a
// recency key such as "com.google.Chrome|c2".
BrowserTab tab(BrowserKind kind, std::string title, std::int64_t window, std::string url) {
    return BrowserTab{.browser = std::move(kind), .windowID = window, .tabID = title, .title = title, .url = std::move(url)};
}
Strings titles(const std::vector<BrowserTab>& tabs) {
    Strings result;
    for (const auto& entry : tabs) result.push_back(entry.title);
    return result;
}

TEST(TabStoreProblemLine, NamesTheBrowserAndTellsAutomationRefusalsApart) {
    struct Case {
        SourceFailure failure;
        const char* line;
    };
    // Numbers -1743 and -1744 give the permission sentence and drop the message; their neighbours
    // -1745 and -1742 pin both ends of that range. The last row has no number, so no parentheses
    // follow, and its braces must come through as plain text.
    const Case cases[] = {
        {ScriptRunner::Failure{.number = -1743, .message = "x"}, "Not allowed to read Chrome yet"},
        {ScriptRunner::Failure{.number = -1744, .message = "x"}, "Not allowed to read Chrome yet"},
        {ScriptRunner::Failure{.number = -1745, .message = "x"}, "Chrome: x (-1745)"},
        {ScriptRunner::Failure{.number = -1742, .message = "x"}, "Chrome: x (-1742)"},
        {ScriptRunner::Failure{.number = -1, .message = "Chrome has no windows"}, "Chrome: Chrome has no windows (-1)"},
        {SourceFailure::other("{} not a format"), "Chrome: {} not a format"},
    };
    for (const auto& entry : cases) EXPECT_EQ(TabStore::problemLine(chromium(), entry.failure), entry.line);
    EXPECT_EQ(TabStore::notAnsweringLine(chromium()), "Chrome isn't answering");
}

TEST(TabStoreMerge, FollowsTheCatalogueAndKeepsEachBrowsersOwnOrder) {
    // Safari is read first but listed last, so its tabs come last. The unlisted browser's tab is
    // dropped, and Firefox, listed without a reading, adds nothing. Chrome's c2 stays ahead of c1
    // although its window number is higher.
    TabStore::TabsByBrowser read{
        {"com.apple.Safari", {tab(webkit(), "s1", 1, "u"), tab(webkit(), "s2", 1, "u")}},
        {"com.google.Chrome", {tab(chromium(), "c2", 2, "u"), tab(chromium(), "c1", 1, "u")}},
        {"com.example.notListed", {tab(chromium(), "lost", 1, "u")}},
    };
    EXPECT_EQ(titles(TabStore::merged({chromium(), BrowserKind{.bundleID = "org.mozilla.firefox"}, webkit()}, read)),
              (Strings{"c2", "c1", "s1", "s2"}));
}

TEST(TabStoreRecency, NotingMovesTheKeyToTheFrontOnce) {
    EXPECT_EQ(TabStore::noted({}, "a"), (Strings{"a"}));
    EXPECT_EQ(TabStore::noted({"a", "b"}, "a"), (Strings{"a", "b"}));
    EXPECT_EQ(TabStore::noted({"a", "b", "c"}, "c"), (Strings{"c", "a", "b"}));
    // A list that already holds the key twice is cleaned too: both old entries go before the new
    // one is put in front.
    EXPECT_EQ(TabStore::noted({"a", "b", "a"}, "a"), (Strings{"a", "b"}));
}

TEST(TabStoreRecency, TheOldestKeyGoesPastTwoHundred) {
    Strings recents;
    // Notes k0 to k200, one key more than the limit, so k0 falls off the back and 200 keys remain,
    // from k200 down to k1.
    for (int i = 0; i < 201; ++i) recents = TabStore::noted(std::move(recents), fmt::format("k{}", i));
    ASSERT_EQ(recents.size(), TabStore::kMaxRecents);
    EXPECT_EQ(recents.front(), "k200");
    EXPECT_EQ(recents.back(), "k1");
}

TEST(TabStoreRecency, RecentFirstPutsNotedTabsAheadInTheirOrder) {
    std::vector<BrowserTab> tabs{
        tab(chromium(), "c1", 1, "https://one/"), tab(chromium(), "c2", 1, "https://two/"),
        tab(webkit(), "s1", 7, "https://same/"), tab(webkit(), "s2", 7, "https://same/"),
        tab(webkit(), "s3", 8, "https://other/"),
    };
    struct Case {
        Strings recents;
        Strings order;
    };
    // Chrome keys hold the tab ID, while Safari keys hold the window and address, so one key can
    // match both s1 and s2. Tabs without a key follow in their listed order. A key that matches no
    // tab is skipped, and a repeated key doesn't list its tab twice.
    const Case cases[] = {
        {{}, {"c1", "c2", "s1", "s2", "s3"}},
        {{"com.google.Chrome|c2"}, {"c2", "c1", "s1", "s2", "s3"}},
        // Two tabs of one window showing one address share a key and keep their order.
        {{"com.apple.Safari|8|https://other/", "com.apple.Safari|7|https://same/", "com.google.Chrome|c1"},
         {"s3", "s1", "s2", "c1", "c2"}},
        {{"gone|key", "com.google.Chrome|c2", "com.google.Chrome|c2"}, {"c2", "c1", "s1", "s2", "s3"}},
    };
    for (const auto& entry : cases) EXPECT_EQ(titles(TabStore::byRecency(tabs, entry.recents)), entry.order);
}

}  // namespace
}  // namespace norvale
