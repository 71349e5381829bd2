// What the tab store tells the stores that follow live tabs after a read, and in which order, against
// the simulated Mac with scripted browser sources.

#include "TabStoreFixture.h"

#include "Foundation/Files.h"
#include "Model/BackHistory.h"
#include "Model/ClosedTabStore.h"
#include "Model/PinStore.h"
#include "Model/SavedWindowStore.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale::testing {
namespace {

class TabStoreHandoff : public TabStoreFixture {
protected:
    TabStoreHandoff() {
        store.connect({.history = &history, .savedWindows = &savedWindows, .pins = &pins});
        store.connectWindowChain([this] { heard.push_back("chain"); });
        chromePID = run("com.google.Chrome", "Chrome");
        store.runningSources();
    }

    ScriptedSource& chrome() { return scripted("com.google.Chrome"); }
    // Pins the window that shows this tab, as the panel would: not linked to it yet.
    void pinWindowOf(const BrowserTab& tab) {
        ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.appName = "Chrome", .isBrowserWindow = true, .urls = {tab.url}},
                                      tab.title, "com.google.Chrome", std::nullopt));
    }
    // Saves the window that shows this tab and links the entry to it.
    void saveWindowOf(const BrowserTab& tab) {
        auto saved = savedWindows.add(SavedWindow::from(BrowserWindow::windows(std::vector{tab}).front(), std::nullopt, 0));
        ASSERT_TRUE(saved);
        savedWindows.link(*saved, "com.google.Chrome|" + std::to_string(tab.windowID), chromePID);
    }

    BrowserTab chromeTab(std::int64_t windowID, std::string tabID, std::string url, bool active = false) {
        auto tab = chrome().tab(tabID, std::move(url));
        tab.windowID = windowID;
        tab.isActiveInWindow = active;
        return tab;
    }

    // Appends `name` to `heard` at the next change of whatever `body` reads.
    void watch(const std::string& name, const std::function<void()>& body) {
        watchings.push_back(track(body, [this, name] { heard.push_back(name); }));
    }

    BackHistory history{store, registry};
    SavedWindowStore savedWindows{files::joined(home.string(), "saved-windows.json")};
    PinStore pins{UserDefaults::app()};
    std::vector<std::string> heard;
    std::vector<Tracking> watchings;
    int chromePID = 0;
};

TEST_F(TabStoreHandoff, AReadTellsClosedTabsHistorySavedWindowsPinsAndTheChainInThatOrder) {
    auto& chrome = this->chrome();
    auto news = chromeTab(1, "news", "https://news.example/", true);
    auto mail = chromeTab(2, "mail", "https://mail.example/", true);
    chrome.listing = std::vector{news, mail};
    refresh();
    heard.clear();

    // Window 1 is saved and linked; a place was recorded in window 2 before its tab was known; window 2
    // is pinned but not linked yet.
    saveWindowOf(news);
    history.push(Place{.pid = chromePID, .bundleID = "com.google.Chrome", .appName = "Chrome", .windowTitle = "mail - Chrome"});
    pinWindowOf(mail);

    watch("closed tabs", [&] { closedTabs.entries(); });
    watch("history", [&] { history.places(); });
    watch("saved windows", [&] { savedWindows.entries(); });
    watch("pins", [&] { pins.pins(); });

    // Window 1 is closed in the browser.
    chrome.listing = std::vector{mail};
    refresh();

    EXPECT_EQ(heard, (std::vector<std::string>{"closed tabs", "history", "saved windows", "pins", "chain"}));
    ASSERT_EQ(closedTabs.entries().size(), 1u);
    EXPECT_EQ(closedTabs.entries()[0].url, "https://news.example/");
    ASSERT_TRUE(history.places()[0].tab);
    EXPECT_EQ(history.places()[0].tab->tabID, "mail");
    EXPECT_FALSE(savedWindows.entries()[0].linkedWindow);
    EXPECT_EQ(pins.pins()[0].window->key, "window|com.google.Chrome|2");
    EXPECT_EQ(pins.pins()[0].window->pid, chromePID);
}

TEST_F(TabStoreHandoff, AReadThatChangesNothingStillTellsTheStoresButNotTheChain) {
    auto& chrome = this->chrome();
    auto mail = chromeTab(2, "mail", "https://mail.example/", true);
    chrome.listing = std::vector{mail};
    refresh();
    heard.clear();
    pinWindowOf(mail);

    refresh();

    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(pins.pins()[0].window->key, "window|com.google.Chrome|2");
    EXPECT_EQ(pins.pins()[0].window->pid, chromePID);
}

TEST_F(TabStoreHandoff, ABrowserWhoseReadFailedKeepsItsTabsLinksAndPins) {
    auto& chrome = this->chrome();
    auto news = chromeTab(1, "news", "https://news.example/", true);
    chrome.listing = std::vector{news};
    refresh();
    saveWindowOf(news);
    pinWindowOf(news);
    refresh();
    ASSERT_EQ(pins.pins()[0].window->key, "window|com.google.Chrome|1");
    auto pinsBefore = pins.pins();

    chrome.listing = std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -600, .message = "not running"}));
    refresh();

    EXPECT_TRUE(store.tabs().empty());
    EXPECT_TRUE(closedTabs.entries().empty());
    EXPECT_EQ(savedWindows.entries()[0].linkedWindow, "com.google.Chrome|1");
    EXPECT_EQ(pins.pins(), pinsBefore);
}

TEST_F(TabStoreHandoff, ABrowserThatQuitRecordsNoClosedTabsAndUnlinksItsPins) {
    auto& chrome = this->chrome();
    auto news = chromeTab(1, "news", "https://news.example/", true);
    chrome.listing = std::vector{news};
    pinWindowOf(news);
    refresh();
    ASSERT_EQ(pins.pins()[0].window->key, "window|com.google.Chrome|1");

    desktop().quit(chromePID);
    loop.advance(TabStore::kRunningCacheAge);
    refresh();

    EXPECT_TRUE(store.tabs().empty());
    EXPECT_TRUE(closedTabs.entries().empty());
    ASSERT_EQ(pins.pins().size(), 1u);
    EXPECT_FALSE(pins.pins()[0].window->key);
    EXPECT_FALSE(pins.pins()[0].window->missing);
}

TEST_F(TabStoreHandoff, ThePollHandsTheFrontTabToTheHistory) {
    auto& chrome = this->chrome();
    auto news = chromeTab(1, "news", "https://news.example/", true);
    auto mail = chromeTab(1, "mail", "https://mail.example/");
    chrome.listing = std::vector{news, mail};
    refresh();
    desktop().activate(chromePID);
    loop.runUntilIdle();
    history.push(Place{.pid = chromePID, .bundleID = "com.google.Chrome", .appName = "Chrome", .tab = news, .at = 1});

    // While the browser's front tab stays the one the history has, the poll adds nothing.
    chrome.front = std::optional(news);
    store.startWatching();
    loop.advance(TabStore::kPollInterval + TabStore::kPollTolerance + BackHistory::settle);
    loop.runUntilIdle();
    ASSERT_GE(chrome.frontQuestions, 1);
    EXPECT_EQ(history.places()[0].at, 1);

    // The user switched tabs inside the browser: only the poll can tell.
    chrome.front = std::optional(mail);
    loop.advance(TabStore::kPollInterval + BackHistory::settle);
    loop.runUntilIdle();

    ASSERT_FALSE(history.places().empty());
    EXPECT_NE(history.places()[0].at, 1);
}

}  // namespace
}  // namespace norvale::testing
