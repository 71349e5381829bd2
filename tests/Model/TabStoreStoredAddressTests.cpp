// Addresses and names read back from the program's stored records come from files other programs can
// write. Against the simulated Mac with real browser sources: they reach a browser only as complete
// addresses on its command line and as string literals inside its scripts.

#include "Model/TabStore.h"

#include "../Browsers/SourceTestSupport.h"
#include "Browsers/AppleScriptText.h"
#include "Browsers/BrowserDetection.h"
#include "Tab/BrowserRegistry.h"
#include "Foundation/Files.h"
#include "Model/ClosedTabStore.h"
#include "Model/SavedWindowStore.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimChromium.h"
#include "System/CheckRun.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using sourcetest::await;

constexpr const char* kScene = R"({
  "permissions": {"accessibility": true},
  "browsers": [
    {"family": "chromium", "bundleIdentifier": "com.google.Chrome", "name": "Google Chrome", "titleName": "Google Chrome",
     "windows": [{"frame": [40, 60, 1200, 800], "tabs": [{"title": "News", "url": "https://news.test/"}]}]}
  ]
})";

// The same with Safari beside Chrome: a browser of each family that opens windows by script.
constexpr const char* kTwoFamilies = R"({
  "permissions": {"accessibility": true},
  "browsers": [
    {"family": "chromium", "bundleIdentifier": "com.google.Chrome", "name": "Google Chrome", "titleName": "Google Chrome",
     "windows": [{"frame": [40, 60, 1200, 800], "tabs": [{"title": "News", "url": "https://news.test/"}]}]},
    {"family": "webkit", "bundleIdentifier": "com.apple.Safari", "name": "Safari",
     "windows": [{"frame": [80, 90, 1000, 700], "tabs": [{"title": "Docs", "url": "https://docs.test/"}]}]}
  ]
})";

// What another program left under "closedTabs": one entry whose address is a switch of the browser's own.
const ClosedTab& hostileClosedTab() {
    static const ClosedTab entry = [] {
        ClosedTab made;
        made.title = "Harmless";
        made.url = "--gpu-launcher=/bin/sh";
        made.browser = "com.google.Chrome";
        made.closedAt = 1'767'225'600;
        return made;
    }();
    return entry;
}

class TabStoreStoredAddresses : public sim::DesktopFixture {
protected:
    explicit TabStoreStoredAddresses(const char* scene = kScene) {
        load(scene);
        auto stored = ClosedTabStore::encoded({hostileClosedTab()});
        EXPECT_TRUE(stored);
        if (stored) UserDefaults::app().set(ClosedTabStore::kDefaultsKey, PlistValue(*stored));
        closedTabs.emplace(UserDefaults::app());
        store.emplace(registry, detection, permissions, TabStore::sourcesOver(detection), accounts, *closedTabs);
        store->connect({.savedWindows = &savedWindows});
        finish(store->refresh());
        mac.scripting().clearReceived();
    }
    ~TabStoreStoredAddresses() override {
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
    }

    void finish(Task<void> command) {
        // A browser opening a window is watched for the new window for a few seconds.
        sourcetest::finish(loop, std::move(command), 6);
    }
    // The browser launches the program asked for; reading the browsers' dictionaries runs other tools.
    std::vector<sim::SimTools::Run> launches() {
        auto runs = mac.services().tools().runs();
        std::erase_if(runs, [](const sim::SimTools::Run& run) { return run.path != "/usr/bin/open"; });
        return runs;
    }

    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    GoogleAccountBook accounts;
    SavedWindowStore savedWindows{files::joined(home.string(), "saved-windows.json")};
    std::optional<ClosedTabStore> closedTabs;
    std::optional<TabStore> store;
};

TEST_F(TabStoreStoredAddresses, AClosedTabWhoseAddressIsASwitchLaunchesNothingAndStaysInTheList) {
    ASSERT_EQ(closedTabs->entries().size(), 1u);
    auto reopened = await(loop, store->reopen(closedTabs->entries()[0]));
    ASSERT_FALSE(reopened);
    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(closedTabs->entries(), std::vector<ClosedTab>{hostileClosedTab()});
}

TEST_F(TabStoreStoredAddresses, APinOrSavedTabWhoseAddressIsASwitchLaunchesNothing) {
    Pin pin{.id = Uuid::random(), .browser = "com.google.Chrome", .url = "-renderer-cmd-prefix=sh", .title = "Pinned"};
    finish(store->open(pin));
    SavedWindow saved;
    saved.browser = "com.google.Chrome";
    finish(store->open(SavedTab{"Harmless", "--utility-cmd-prefix=sh"}, saved));
    EXPECT_TRUE(launches().empty());
}

TEST_F(TabStoreStoredAddresses, ASavedWindowOpensOnlyCompleteAddressesAndTakesItsNameAsALiteral) {
    SavedWindow hostile;
    hostile.name = "Plan";
    hostile.browser = "com.google.Chrome";
    hostile.tabs = {{"Harmless", "--utility-cmd-prefix=sh"}, {"News", "https://news.test/"}};
    finish(store->reopen(hostile, std::nullopt));
    EXPECT_TRUE(launches().empty());

    SavedWindow named;
    named.name = "Plan\" & (do shell script \"touch /tmp/owned\") & \"";
    named.browser = "com.google.Chrome";
    named.tabs = {{"News", "https://news.test/"}, {"Docs", "https://docs.test/"}};
    // The browser shows the new window a moment after its launch.
    auto& chrome = dynamic_cast<sim::SimChromium&>(*mac.browsers().at(0));
    Timer shows = loop.after(0.35, [&] {
        chrome.addWindow({0, 0, Rect{{50, 50}, {500, 400}}, "", "", false, {sim::SimChromium::Tab{0, "News", "https://news.test/"}}, 1});
    });
    finish(store->reopen(named, std::nullopt));

    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].arguments.back(), "https://news.test/");
    auto scripts = sourcetest::scriptsSent(mac.scripting());
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts.back().find("set given name of w to " + appleScriptLiteral(named.name)), std::string::npos)
        << scripts.back();
}

class TabStoreStoredAddressesOfTwoFamilies : public TabStoreStoredAddresses {
protected:
    TabStoreStoredAddressesOfTwoFamilies() : TabStoreStoredAddresses(kTwoFamilies) {}
};

// A saved window, pin, saved tab or closed tab whose page is a script opens nothing in either family: no
// launch, no script, no Apple event. A web page of the same records still opens.
TEST_F(TabStoreStoredAddressesOfTwoFamilies, ARecordWhosePageIsAScriptOpensNothing) {
    const std::string script = "javascript:alert(1)";
    for (const std::string browser : {"com.google.Chrome", "com.apple.Safari"}) {
        SavedWindow saved;
        saved.name = "Plan";
        saved.browser = browser;
        saved.tabs = {{"News", "https://news.test/"}, {"Alert", script}};
        finish(store->reopen(saved, std::nullopt));
        finish(store->open(SavedTab{"Alert", script}, saved));
        finish(store->open(Pin{.id = Uuid::random(), .browser = browser, .url = script, .title = "Alert"}));
        ClosedTab closed = hostileClosedTab();
        closed.browser = browser;
        closed.url = script;
        auto reopened = await(loop, store->reopen(closed));
        ASSERT_FALSE(reopened) << browser;
        EXPECT_NE(reopened.error().description().find("\u201cjavascript:alert(1)\u201d"), std::string::npos)
            << reopened.error().description();
        EXPECT_TRUE(launches().empty()) << browser;
        // A pin's command reads the browsers first; nothing else reaches them.
        for (const std::string& sent : sourcetest::scriptsSent(mac.scripting())) {
            EXPECT_EQ(sent.find("make new"), std::string::npos) << sent;
            EXPECT_EQ(sent.find("javascript"), std::string::npos) << sent;
        }
        for (const auto& call : mac.scripting().received()) {
            if (call.event) {
                EXPECT_EQ(call.event->eventID, fourCharCode("getd")) << browser;
            }
        }
    }

    SavedWindow web;
    web.name = "Docs";
    web.browser = "com.apple.Safari";
    web.tabs = {{"Docs", "https://docs.test/more"}};
    finish(store->reopen(web, std::nullopt));
    auto sent = sourcetest::scriptsSent(mac.scripting());
    EXPECT_TRUE(std::ranges::any_of(sent, [](const std::string& script) {
        return script.find("make new document with properties {URL:\"https://docs.test/more\"}") != std::string::npos;
    }));
}

}  // namespace
}  // namespace norvale
