#include "Platform/Sim/SimWebKit.h"

#include "Browsers/BrowserDetection.h"
#include "Platform/Sim/ScriptText.h"
#include "Platform/Sim/SimAccessibility.h"
#include "Platform/Sim/SimArc.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimScripting.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

const std::string tell = "tell application id \"com.apple.Safari\"";

// The listing as the program builds it from a dictionary's flags.
std::string listing(bool bounds, bool currentTab, bool profile) {
    std::string text = "with timeout of 6 seconds\n" + tell +
                       "\nset out to {}\nrepeat with w in (every window)\ntry\nset b to {0, 0, 0, 0}\nset cur to 0\n"
                       "set curURL to \"\"\nset prof to \"\"\nset sp to \"\"\n";
    if (bounds) text += "try\nset b to bounds of w\nend try\n";
    if (currentTab)
        text += "try\nset cur to index of current tab of w\nend try\ntry\nset curURL to URL of current tab of w\nend try\n";
    if (profile) text += "try\nset prof to profile of w\nend try\n";
    return text +
           "set end of out to {id of w, b, cur, name of every tab of w, URL of every tab of w, curURL, prof, sp}\n"
           "end try\nend repeat\nreturn out\nend tell\nend timeout";
}

std::string switchTo(std::int64_t window, int index, const std::string& url) {
    const std::string literal = "\"" + url + "\"";
    return tell + "\n    set w to window id " + std::to_string(window) + "\n    set i to " + std::to_string(index) +
           "\n    if (URL of tab i of w) is not " + literal +
           " then\n        set i to 0\n        set n to 0\n        repeat with t in tabs of w\n"
           "            set n to n + 1\n            if (URL of t) is " + literal +
           " then\n                set i to n\n                exit repeat\n            end if\n        end repeat\n"
           "    end if\n    if i > 0 then set current tab of w to tab i of w\n    set index of w to 1\n    activate\n"
           "    return bounds of w\nend tell";
}

std::string raise(std::int64_t window) {
    return tell + "\n    set w to window id " + std::to_string(window) +
           "\n    set index of w to 1\n    activate\n    return {bounds of w, name of current tab of w}\nend tell";
}

std::string closeTab(std::int64_t window, int index, const std::string& url) {
    const std::string literal = "\"" + url + "\"";
    const auto i = std::to_string(index);
    return tell + "\n    set w to window id " + std::to_string(window) + "\n    if (URL of tab " + i + " of w) is " + literal +
           " then\n        close tab " + i + " of w\n        return\n    end if\n    repeat with t in tabs of w\n"
           "        if (URL of t) is " + literal + " then\n            close t\n            exit repeat\n        end if\n"
           "    end repeat\nend tell";
}

const std::string frontTab = tell +
                             "\n    repeat with w in windows\n        try\n            set t to current tab of w\n"
                             "            set i to 0\n            try\n                set i to index of t\n            end try\n"
                             "            return {id of w, i, name of t, URL of t}\n        end try\n    end repeat\n"
                             "    return {}\nend tell";

class SimWebKitTest : public ::testing::Test {
protected:
    TestLoop loop;
    SimDesktop desktop;
    SimScripting scripting{desktop};
    SimWebKit safari{desktop, scripting, SimWebKit::defaultIdentity(), SimWebKit::Options{true}};
    SimAccessibility accessibility{desktop};

    std::expected<AEDesc, ScriptError> run(const std::string& text) {
        auto script = scripting.make(text);
        if (!script) return std::unexpected(ScriptError{-1, "no script"});
        return script->execute();
    }
    std::int64_t windowWithTabs(const std::string& profile = {}) {
        auto id = safari.addWindow(profile, Rect{{100, 50}, {800, 600}});
        safari.addTab(id, "https://a.test/", "A");
        safari.addTab(id, "https://b.test/", "B");
        safari.addTab(id, "https://c.test/", "C");
        return id;
    }
    const SimWebKit::Window& front() {
        held = safari.windows();
        return held.front();
    }
    std::vector<SimWebKit::Window> held;
};

TEST_F(SimWebKitTest, ListingAnswersEveryBlockTheDictionaryAsksFor) {
    const auto id = windowWithTabs("Work");
    safari.select(id, 2);
    auto reply = run(listing(true, true, true));
    ASSERT_TRUE(reply) << reply.error().message.value_or("");
    ASSERT_EQ(reply->count(), 1u);
    const auto entry = *reply->item(1);
    EXPECT_EQ(entry.item(1)->int64Value(), id);
    const auto bounds = *entry.item(2);
    EXPECT_EQ(bounds.item(1)->int32Value(), 100);
    EXPECT_EQ(bounds.item(2)->int32Value(), 50);
    EXPECT_EQ(bounds.item(3)->int32Value(), 900);
    EXPECT_EQ(bounds.item(4)->int32Value(), 650);
    EXPECT_EQ(entry.item(3)->int32Value(), 2);
    EXPECT_EQ(entry.item(4)->count(), 3u);
    EXPECT_EQ(entry.item(4)->item(3)->stringValue(), "C");
    EXPECT_EQ(entry.item(5)->item(1)->stringValue(), "https://a.test/");
    EXPECT_EQ(entry.item(6)->stringValue(), "https://b.test/");
    EXPECT_EQ(entry.item(7)->stringValue(), "Work");
    EXPECT_EQ(entry.item(8)->stringValue(), "");
    EXPECT_EQ(desktop.window(front().number)->title, "Work \u2014 B");
}

TEST_F(SimWebKitTest, ListingWithoutBlocksKeepsTheDefaults) {
    windowWithTabs("Work");
    auto reply = run(listing(false, false, false));
    ASSERT_TRUE(reply);
    const auto entry = *reply->item(1);
    EXPECT_EQ(entry.item(2)->item(3)->int32Value(), 0);
    EXPECT_EQ(entry.item(3)->int32Value(), 0);
    EXPECT_EQ(entry.item(6)->stringValue(), "");
    EXPECT_EQ(entry.item(7)->stringValue(), "");
}

TEST_F(SimWebKitTest, FrontTabIsTheCurrentTabOfTheFirstWindowWithOne) {
    windowWithTabs();
    const auto front = windowWithTabs();
    safari.select(front, 1);
    auto reply = run(frontTab);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->item(1)->int64Value(), front);
    EXPECT_EQ(reply->item(2)->int32Value(), 1);
    EXPECT_EQ(reply->item(3)->stringValue(), "A");
}

TEST_F(SimWebKitTest, SwitchingFindsAMovedTabByItsAddressAndRaisesItsWindow) {
    const auto back = windowWithTabs();
    windowWithTabs();
    desktop.activate(desktop.ownPid());

    // Listed at position 3, C sits at 3 still; listed at 1, B is found by its address at 2; a tab whose
    // address no tab shows any more selects nothing, and B stays selected.
    struct Case {
        int listed;
        std::string url;
        int selected;
    } cases[] = {{3, "https://c.test/", 3}, {1, "https://b.test/", 2}, {2, "https://gone.test/", 2}};
    for (const auto& c : cases) {
        auto reply = run(switchTo(back, c.listed, c.url));
        ASSERT_TRUE(reply) << c.url;
        EXPECT_EQ(reply->item(3)->int32Value(), 900);
        EXPECT_EQ(front().id, back);
        EXPECT_EQ(front().current, c.selected) << c.url;
    }
    EXPECT_EQ(desktop.frontmostPid(), safari.pid());
    EXPECT_EQ(desktop.windows().front().title, "B");
}

TEST_F(SimWebKitTest, ATabIndexPastTheLastTabFails) {
    const auto id = windowWithTabs();
    auto reply = run(switchTo(id, 5, "https://a.test/"));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().number, -1719);
    auto closing = run(closeTab(id, 4, "https://a.test/"));
    ASSERT_FALSE(closing);
    EXPECT_EQ(closing.error().number, -1719);
}

TEST_F(SimWebKitTest, RaiseAnswersBoundsAndTheCurrentTabsName) {
    const auto back = windowWithTabs();
    windowWithTabs();
    auto reply = run(raise(back));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->item(1)->item(1)->int32Value(), 100);
    EXPECT_EQ(reply->item(2)->stringValue(), "C");
    EXPECT_EQ(front().id, back);
}

TEST_F(SimWebKitTest, ClosesATabByPositionOrAddressAndTheLastOneClosesTheWindow) {
    const auto id = windowWithTabs();
    ASSERT_TRUE(run(closeTab(id, 2, "https://b.test/")));
    ASSERT_EQ(front().tabs.size(), 2u);
    ASSERT_TRUE(run(closeTab(id, 1, "https://c.test/")));
    ASSERT_EQ(front().tabs.size(), 1u);
    EXPECT_EQ(front().tabs[0].url, "https://a.test/");
    const auto number = front().number;
    ASSERT_TRUE(run(closeTab(id, 1, "https://a.test/")));
    EXPECT_TRUE(safari.windows().empty());
    EXPECT_FALSE(desktop.window(number));
}

TEST_F(SimWebKitTest, ClosesAWindowAndFailsForOneItDoesNotHave) {
    const auto id = windowWithTabs();
    ASSERT_TRUE(run(tell + " to close window id " + std::to_string(id)));
    EXPECT_TRUE(safari.windows().empty());
    auto again = run(tell + " to close window id " + std::to_string(id));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().number, -1728);
    EXPECT_EQ(again.error().message, "Safari got an error: Can\u2019t get window id " + std::to_string(id) + ".");
}

TEST_F(SimWebKitTest, NewWindowWithTabsTakesItsCurrentTabAndBounds) {
    auto reply = run(tell +
                     "\nmake new document with properties {URL:\"https://a.test/\"}\nset w to window 1\n"
                     "make new tab at end of tabs of w with properties {URL:\"https://b.test/\"}\n"
                     "make new tab at end of tabs of w with properties {URL:\"https://c.test/\"}\n"
                     "set current tab of w to tab 2 of w\nset bounds of w to {100, 50, 900, 650}\nactivate\nreturn id of w\nend tell");
    ASSERT_TRUE(reply) << reply.error().message.value_or("");
    EXPECT_EQ(reply->int64Value(), front().id);
    ASSERT_EQ(front().tabs.size(), 3u);
    EXPECT_EQ(front().current, 2);
    EXPECT_EQ(desktop.window(front().number)->frame, (Rect{{100, 50}, {800, 600}}));

    ASSERT_TRUE(run(tell + " to make new document"));
    EXPECT_EQ(safari.windows().size(), 2u);
}

TEST_F(SimWebKitTest, UnknownTextsFailAsAScriptThatDoesNotCompile) {
    windowWithTabs();
    const std::string texts[] = {
        tell + "\n    do JavaScript \"1\" in current tab of window 1\nend tell",
        tell + " to quit saving no",
        listing(true, true, true).replace(listing(true, true, true).find("set b to bounds of w"), 20, "set b to frame of w"),
    };
    for (const auto& text : texts) {
        auto reply = run(text);
        ASSERT_FALSE(reply) << text;
        EXPECT_EQ(reply.error().number, -2741);
    }
}

TEST_F(SimWebKitTest, APressedTabKeepsTheProfileInTheTitle) {
    windowWithTabs("Work");
    const auto number = front().number;
    ASSERT_EQ(accessibility.perform(desktop.tabElement(number, 0), "AXPress"), AXError::success);
    EXPECT_EQ(front().current, 1);
    EXPECT_EQ(desktop.window(number)->title, "Work \u2014 A");
}

TEST(SimBrowserDictionaries, DetectionClassesEachBrowserByItsDictionary) {
    struct Case {
        std::string sdef;
        BrowserKind::Family family;
    } cases[] = {
        {SimWebKit::scriptingDictionary({}), BrowserKind::Family::webkit},
        {SimWebKit::scriptingDictionary({true}), BrowserKind::Family::webkit},
        {SimArc::scriptingDictionary(), BrowserKind::Family::arc},
    };
    for (const auto& c : cases) {
        auto dictionary = BrowserDetection::parse(c.sdef);
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(BrowserDetection::familyFor(dictionary, std::nullopt), c.family);
    }
    auto webkit = BrowserDetection::parse(SimWebKit::scriptingDictionary({true}));
    EXPECT_TRUE(webkit->currentTabWritable);
    EXPECT_TRUE(webkit->windowHasBounds);
    EXPECT_TRUE(webkit->windowHasProfile);
    EXPECT_EQ(webkit->commands, (std::set<std::string>{"close", "make"}));
}

}  // namespace
}  // namespace norvale::sim
