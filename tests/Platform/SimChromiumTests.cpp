/*
 * Sends Apple events and a script to a simulated Chromium browser and checks the replies, the
 * browser's windows and the desktop. Object specifiers describe what is asked for, the fixture
 * wraps them in events addressed to the browser's process, and replies come back as script values
 * that can be compared with nested lists. The browser counts tabs from one and gives windows front
 * to back, while the desktop counts tabs from zero.
 */
#include "Browsers/ScriptValue.h"
#include "Browsers/Specifier.h"
#include "Platform/Sim/SimChromium.h"
#include "Runtime/TestLoop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

using Tab = SimChromium::Tab;

class SimChromiumTest : public ::testing::Test {
protected:
    TestLoop loop;
    SimDesktop desktop;
    SimScripting scripting{desktop};
    // Takes the desktop and scripting objects, so it is declared after them. The placement puts
    // the profile before the title name, as in "Inbox - Work - Brave".
    SimChromium brave{desktop, scripting, {"com.brave.Browser", "Brave Browser", "Brave", ""},
                      SimChromium::ProfilePlacement::beforeTitleName};
    // The returned id is how the tests address the window later. The last 1 is the active tab,
    // counted from one.
    int back = brave.addWindow({0, 0, Rect{{0, 40}, {800, 600}}, "", "Work", false,
                                {Tab{0, "Inbox", "https://mail.example.com/", false}, Tab{0, "News", "https://news.example.com/", false}}, 1});
    // Added second, so it stands in front of the Work window.
    int front = brave.addWindow({0, 0, Rect{{100, 80}, {900, 700}}, "", "", true, {Tab{0, "Secret", "https://example.org/", false}}, 1});

    static Specifier windows() { return Specifier::every("cwin", Specifier::app()); }
    static Specifier window(int id) { return Specifier::id("cwin", std::to_string(id), Specifier::app()); }

    // data is put in just when given: setd carries a value, getd and clos go without. A failed
    // object lookup still counts as a sent event, so callers have to look for an error number
    // inside the reply.
    std::expected<AEDesc, AEError> send(const char* eventID, const Specifier& specifier, std::optional<std::int32_t> data = {}) {
        AppleEvent event;
        event.eventClass = fourCharCode("core");
        event.eventID = fourCharCode(eventID);
        event.targetProcess = brave.pid();
        event.parameters.put(ae::directObject, specifier.descriptor());
        if (data) event.parameters.put(ae::data, AEDesc::int32(*data));
        return scripting.send(event, ae::waitReply, 10);
    }

    // Gives a missing value after a failed check, so the caller's comparison fails too instead of
    // a null parameter being read.
    ScriptValue get(const Specifier& specifier) {
        auto reply = send("getd", specifier);
        EXPECT_TRUE(reply);
        if (!reply || !reply->param(ae::directObject)) return ScriptValue::missing();
        return ScriptValue(*reply->param(ae::directObject));
    }

    static ScriptValue texts(std::vector<std::string> items) {
        ScriptValue::List list;
        for (auto& item : items) list.push_back(ScriptValue::text(item));
        return ScriptValue::list(list);
    }
    static ScriptValue numbers(std::vector<double> items) {
        ScriptValue::List list;
        for (double item : items) list.push_back(ScriptValue::number(item));
        return ScriptValue::list(list);
    }
};

TEST_F(SimChromiumTest, ListsWindowsAndTabsFrontToBackThroughObjectSpecifiers) {
    auto allTabs = Specifier::every("CrTb", windows());
    // The codes are four characters long, so the spaces after ID are part of the code.
    EXPECT_EQ(get(Specifier::property("ID  ", windows())), numbers({double(front), double(back)}));
    // Bounds are edges, not origin and size: a frame at 100, 80 of 900 by 700 reads as 100, 80,
    // 1000, 780.
    EXPECT_EQ(get(Specifier::property("pbnd", windows())),
              ScriptValue::list({numbers({100, 80, 1000, 780}), numbers({0, 40, 800, 640})}));
    EXPECT_EQ(get(Specifier::property("acTI", windows())), numbers({1, 1}));
    // Asking for a property of every tab of every window gives one list per window, in window
    // order.
    EXPECT_EQ(get(Specifier::property("pnam", allTabs)), ScriptValue::list({texts({"Secret"}), texts({"Inbox", "News"})}));
    EXPECT_EQ(get(Specifier::property("URL ", allTabs)),
              ScriptValue::list({texts({"https://example.org/"}), texts({"https://mail.example.com/", "https://news.example.com/"})}));
    EXPECT_EQ(get(Specifier::property("mode", windows())), texts({"incognito", "normal"}));
    auto tabIDs = get(Specifier::property("ID  ", allTabs));
    ASSERT_EQ(tabIDs[1].items()->size(), 2u);

    // The front window's active tab, as the front-tab poll reads it.
    auto frontWindow = Specifier::index("cwin", 1, Specifier::app());
    EXPECT_EQ(get(Specifier::property("pnam", Specifier::property("acTa", frontWindow))), ScriptValue::text("Secret"));
}

TEST_F(SimChromiumTest, WindowsStandOnTheDesktopWithTheBrowsersTitles) {
    auto workWindow = brave.window(back);
    ASSERT_TRUE(workWindow);
    EXPECT_EQ(desktop.window(workWindow->number)->title, "Inbox - Work - Brave");
    EXPECT_EQ(desktop.window(workWindow->number)->tabs->titles, (std::vector<std::string>{"Inbox", "News"}));
    // Without a placement argument the profile comes after the title name, as the title below
    // shows.
    SimChromium chrome{desktop, scripting, {"com.google.Chrome", "Google Chrome", "Google Chrome", ""}};
    int id = chrome.addWindow({0, 0, Rect{{0, 0}, {500, 500}}, "", "Work", false, {Tab{0, "Inbox", "https://a/", false}}, 1});
    EXPECT_EQ(desktop.window(chrome.window(id)->number)->title, "Inbox - Google Chrome - Work");
}

TEST_F(SimChromiumTest, SelectingATabWithSetDataChangesTheActiveTabAndTheTitle) {
    auto tabIDs = get(Specifier::property("ID  ", Specifier::every("CrTb", window(back))));
    EXPECT_EQ(tabIDs.items()->size(), 2u);

    ASSERT_TRUE(send("setd", Specifier::property("acTI", window(back)), 2));
    // Setting pidx to 1 moves the window to the front, in the browser's order and on the desktop.
    ASSERT_TRUE(send("setd", Specifier::property("pidx", window(back)), 1));

    auto selected = brave.window(back);
    EXPECT_EQ(selected->activeTab, 2);
    EXPECT_EQ(desktop.window(selected->number)->title, "News - Work - Brave");
    EXPECT_EQ(desktop.window(selected->number)->tabs->selected, 1);
    EXPECT_EQ(brave.windows().front().id, back);
    EXPECT_EQ(desktop.windows(brave.pid()).front().number, selected->number);
    EXPECT_EQ(brave.journal().back(), fmt::format("Brought window {} of Brave Browser to the front", back));
}

TEST_F(SimChromiumTest, ObjectsThatDoNotExistFailWithoutAnErrorString) {
    const Specifier missing[] = {
        Specifier::property("ID  ", window(4242)),
        Specifier::property("pnam", Specifier::index("CrTb", 9, window(back))),
        Specifier::property("pnam", Specifier::id("CrTb", "nope", window(back))),
    };
    for (const auto& specifier : missing) {
        auto reply = send("getd", specifier);
        // The send itself succeeds; the failure is a number inside the reply with no text, so a
        // caller must not count on errorString.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->param(ae::errorNumber)->int32Value(), ae::noSuchObject);
        EXPECT_EQ(reply->param(ae::errorString), nullptr);
    }
}

TEST_F(SimChromiumTest, CloseEventsCloseTabsAndWindows) {
    auto tabIDs = get(Specifier::property("ID  ", Specifier::every("CrTb", window(back))));
    auto firstTab = tabIDs[0].string();
    ASSERT_TRUE(firstTab);
    ASSERT_TRUE(send("clos", Specifier::id("CrTb", *firstTab, window(back))));
    EXPECT_EQ(brave.window(back)->tabs.size(), 1u);
    EXPECT_EQ(desktop.window(brave.window(back)->number)->title, "News - Work - Brave");

    // Read before closing, as the browser no longer knows the window afterwards.
    std::uint32_t number = brave.window(front)->number;
    ASSERT_TRUE(send("clos", window(front)));
    EXPECT_FALSE(brave.window(front));
    EXPECT_FALSE(desktop.window(number));
}

TEST_F(SimChromiumTest, AnswersTheScriptThatFillsANewWindow) {
    // Doubled braces are fmt's way of writing single ones. The backslashes leave \"x\" in the
    // script, which the browser reads as "x" in the address.
    std::string script = fmt::format(
        "tell application id \"com.brave.Browser\"\nset w to window id {}\n"
        "make new tab at end of tabs of w with properties {{URL:\"https://a.example/?q=\\\"x\\\"\"}}\n"
        "set active tab index of w to 3\nset bounds of w to {{10, 20, 410, 320}}\n"
        "try\nset given name of w to \"Research\"\nend try\nend tell",
        back);
    auto made = scripting.make(script);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->execute());
    auto filled = brave.window(back);
    ASSERT_EQ(filled->tabs.size(), 3u);
    EXPECT_EQ(filled->tabs[2].url, "https://a.example/?q=\"x\"");
    EXPECT_EQ(filled->activeTab, 3);
    // The script gives edges, 10, 20, 410, 320, which make a size of 400 by 300.
    EXPECT_EQ(filled->bounds, (Rect{{10, 20}, {400, 300}}));
    // A given name takes the place of the tab title in the window title.
    EXPECT_EQ(desktop.window(filled->number)->title, "Research - Work - Brave");
}

TEST(SimChromiumScene, BuildsWindowsAndTabsFromASceneObject) {
    TestLoop loop;
    SimDesktop desktop;
    SimScripting scripting{desktop};
    auto scene = nlohmann::json::parse(R"({"bundleIdentifier": "com.google.Chrome", "name": "Google Chrome",
        "titleName": "Google Chrome", "windows": [{"frame": [0, 0, 640, 480], "profile": "Work", "active": 2,
        "tabs": [{"title": "A", "url": "https://a/"}, {"title": "B", "url": "https://b/"}]}]})");
    auto browser = SimChromium::fromScene(desktop, scripting, scene);
    ASSERT_TRUE(browser) << browser.error();
    auto windows = (*browser)->windows();
    ASSERT_EQ(windows.size(), 1u);
    // active counts from one, so 2 shows B.
    EXPECT_EQ(desktop.window(windows[0].number)->title, "B - Google Chrome - Work");
    // A window that is not an object and a scene that is not one give an error result rather than
    // a browser.
    EXPECT_FALSE(SimChromium::fromScene(desktop, scripting, nlohmann::json::parse(R"({"windows": [5]})")));
    EXPECT_FALSE(SimChromium::fromScene(desktop, scripting, nlohmann::json::parse(R"([1])")));
}

}  // namespace
}  // namespace norvale::sim
