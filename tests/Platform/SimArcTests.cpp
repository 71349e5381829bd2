/*
 * Runs AppleScript texts against a simulated Arc browser and checks both the replies and the
 * effect on the desktop. A text goes to the scripting object, and the browser it addresses answers
 * with nested descriptors or an error number. Window order, titles and tab selection are shared
 * with the desktop, so a change made by script, by accessibility or on the desktop itself is
 * visible from the other sides. The later tests cover slow, hanging and refusing browsers and a
 * browser built from a scene.
 */
#include "Platform/Sim/SimArc.h"

#include "Platform/Sim/ScriptText.h"
#include "Platform/Sim/SimAccessibility.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimScripting.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvale::sim {
namespace {

// The texts as the program's Arc source writes them.
const std::string bundle = "\"company.thebrowser.Browser\"";

// Answers one entry per window: id, incognito flag, space, active tab id and a list of {id, title,
// URL} for its tabs. The inner try blocks leave the default in place when a property can't be
// read, and the outer one leaves out a window that fails altogether. The 6-second timeout decides
// the slow cases further down.
std::string listing() {
    return "with timeout of 6 seconds\ntell application id " + bundle +
           "\n    set out to {}\n    repeat with w in windows\n        try\n            set inc to false\n"
           "            try\n                set inc to incognito of w\n            end try\n"
           "            set sp to \"\"\n            try\n                set sp to title of active space of w\n"
           "            end try\n            set atid to \"\"\n            try\n"
           "                set atid to id of active tab of w\n            end try\n            set tl to {}\n"
           "            repeat with t in tabs of w\n                set end of tl to {id of t, title of t, URL of t}\n"
           "            end repeat\n            set end of out to {id of w, inc, sp, atid, tl}\n        end try\n"
           "    end repeat\n    return out\nend tell\nend timeout";
}

// Asks for window 1 by position with no try around it, so having no windows is an error rather
// than an empty answer; just the space may be missing.
std::string frontTab() {
    return "tell application id " + bundle +
           "\n    set w to window 1\n    set t to active tab of w\n    set sp to \"\"\n    try\n"
           "        set sp to title of active space of w\n    end try\n"
           "    return {id of w, id of t, title of t, URL of t, sp}\nend tell";
}

// Escapes the two characters that are special inside an AppleScript literal, so W"1 becomes
// "W\"1". The backslash needs it too, or a text ending in one would swallow the closing quote.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string selectTab(const std::string& window, const std::string& tab) {
    return "tell application id " + bundle + "\n    tell window id " + literal(window) + "\n        select tab id " +
           literal(tab) + "\n    end tell\n    activate\nend tell";
}

class SimArcTest : public ::testing::Test {
protected:
    TestLoop loop;
    // The browser is given the desktop and the scripting object, so both are declared before it:
    // members are built in this order and destroyed in reverse.
    SimDesktop desktop;
    SimScripting scripting{desktop};
    SimArc arc{desktop, scripting};
    SimAccessibility accessibility{desktop};

    std::expected<AEDesc, ScriptError> run(const std::string& text) {
        auto script = scripting.make(text);
        // A text for which no script can be made gets -1, a number of this fixture's own, so it
        // can't pass for the browser errors tested below.
        if (!script) return std::unexpected(ScriptError{-1, "no script"});
        return script->execute();
    }
    std::string title(std::uint32_t number) { return desktop.window(number)->title; }
};

TEST_F(SimArcTest, ListsEveryWindowFrontToBackWithSpacesAndTabs) {
    const auto work = arc.addWindow("Work");
    const auto inbox = arc.addTab(work, "https://mail.test/inbox", "Inbox");
    arc.addTab(work, "https://docs.test/", "Docs");
    // A newly added tab becomes the active one, so Inbox has to be selected again after Docs.
    arc.select(work, inbox);
    // The newest window stands in front, so this one comes first in the listing.
    const auto hidden = arc.addWindow("Personal", true);
    arc.addTab(hidden, "https://private.test/", "Private");

    auto reply = run(listing());
    ASSERT_TRUE(reply) << reply.error().message.value_or("");
    ASSERT_EQ(reply->count(), 2u);
    // Descriptor lists count from 1, so item(1) is the front window.
    const auto front = *reply->item(1);
    EXPECT_EQ(front.item(1)->stringValue(), hidden);
    EXPECT_EQ(front.item(2)->booleanValue(), true);
    const auto back = *reply->item(2);
    EXPECT_EQ(back.item(1)->stringValue(), work);
    EXPECT_EQ(back.item(2)->booleanValue(), false);
    EXPECT_EQ(back.item(3)->stringValue(), "Work");
    EXPECT_EQ(back.item(4)->stringValue(), inbox);
    const auto tabs = *back.item(5);
    ASSERT_EQ(tabs.count(), 2u);
    EXPECT_EQ(tabs.item(1)->item(2)->stringValue(), "Inbox");
    EXPECT_EQ(tabs.item(2)->item(3)->stringValue(), "https://docs.test/");

    // Raising the back window on the desktop makes it the browser's first window too.
    desktop.raiseWindow(arc.windows().back().number);
    auto again = run(listing());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->item(1)->item(1)->stringValue(), work);
}

TEST_F(SimArcTest, FrontTabIsTheSelectedTabOfWindowOne) {
    const auto window = arc.addWindow("Work");
    arc.addTab(window, "https://a.test/", "A");
    const auto b = arc.addTab(window, "https://b.test/", "B");

    auto reply = run(frontTab());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->item(1)->stringValue(), window);
    EXPECT_EQ(reply->item(2)->stringValue(), b);
    EXPECT_EQ(reply->item(3)->stringValue(), "B");
    EXPECT_EQ(reply->item(4)->stringValue(), "https://b.test/");
    EXPECT_EQ(reply->item(5)->stringValue(), "Work");
}

TEST_F(SimArcTest, FrontTabWithoutWindowsFailsAsTheBrowserDoes) {
    auto reply = run(frontTab());
    ASSERT_FALSE(reply);
    // -1719 is AppleScript's number for an invalid index; a missing id gives -1728 instead.
    EXPECT_EQ(reply.error().number, -1719);
}

TEST_F(SimArcTest, SelectingATabChangesTheWindowAndBringsTheBrowserForward) {
    const auto window = arc.addWindow("Work");
    const auto a = arc.addTab(window, "https://a.test/", "A");
    arc.addTab(window, "https://b.test/", "B");
    // B was added last and so is active before the script runs, which makes the change to A
    // visible.
    const auto number = arc.windows().front().number;
    EXPECT_EQ(title(number), "B");

    ASSERT_TRUE(run(selectTab(window, a)));
    EXPECT_EQ(arc.windows().front().activeTab, a);
    EXPECT_EQ(title(number), "A");
    EXPECT_EQ(desktop.window(number)->tabs->selected, 0);
    EXPECT_EQ(desktop.frontmostPid(), arc.pid());
}

TEST_F(SimArcTest, UnknownWindowsAndTabsFailWithNoSuchObject) {
    const auto window = arc.addWindow("Work");
    arc.addTab(window, "https://a.test/", "A");
    struct Case {
        std::string text;
        // The error names the innermost object that is missing: with a good window it is the tab,
        // followed by the window it was looked for in.
        std::string message;
    } cases[] = {
        {selectTab("W-gone", "T"), "Arc got an error: Can\u2019t get window id \"W-gone\"."},
        {selectTab(window, "T-gone"), "Arc got an error: Can\u2019t get tab id \"T-gone\" of window id \"" + window + "\"."},
        {"tell application id " + bundle + " to close window id \"W-gone\"", "Arc got an error: Can\u2019t get window id \"W-gone\"."},
    };
    for (const auto& c : cases) {
        auto reply = run(c.text);
        ASSERT_FALSE(reply) << c.text;
        EXPECT_EQ(reply.error().number, -1728);
        EXPECT_EQ(reply.error().message, c.message);
    }
}

TEST_F(SimArcTest, ClosesATabAndAWindow) {
    const auto window = arc.addWindow("Work");
    const auto a = arc.addTab(window, "https://a.test/", "A");
    const auto b = arc.addTab(window, "https://b.test/", "B");
    const auto number = arc.windows().front().number;

    // B is the active tab; closing it leaves A to take over the selection and the window title.
    ASSERT_TRUE(run("tell application id " + bundle + " to close tab id " + literal(b) + " of window id " + literal(window)));
    ASSERT_EQ(arc.windows().front().tabs.size(), 1u);
    EXPECT_EQ(arc.windows().front().activeTab, a);
    EXPECT_EQ(title(number), "A");

    ASSERT_TRUE(run("tell application id " + bundle + " to close window id " + literal(window)));
    EXPECT_TRUE(arc.windows().empty());
    EXPECT_FALSE(desktop.window(number));
}

TEST_F(SimArcTest, RaiseActivatesTheBrowser) {
    arc.addTab(arc.addWindow("Work"), "https://a.test/", "A");
    // Puts another process in front first, so that the script's activate has something to change.
    desktop.activate(desktop.ownPid());
    ASSERT_TRUE(run("tell application id " + bundle + " to activate"));
    EXPECT_EQ(desktop.frontmostPid(), arc.pid());
}

TEST_F(SimArcTest, NewWindowWithTabsAnswersItsIdentifier) {
    arc.addTab(arc.addWindow("Work"), "https://old.test/", "Old");
    const std::string text = "tell application id " + bundle +
                             "\nset w to make new window\ntell w to make new tab with properties {URL:\"https://a.test/\"}\n"
                             "tell w to make new tab with properties {URL:\"https://www.b.test/x\"}\nactivate\nreturn id of w\nend tell";
    auto reply = run(text);
    ASSERT_TRUE(reply);
    const auto windows = arc.windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(reply->stringValue(), windows.front().id);
    // Both tabs come from the script: a new window starts without a blank tab.
    ASSERT_EQ(windows.front().tabs.size(), 2u);
    EXPECT_EQ(windows.front().tabs[1].title, "b.test");
    EXPECT_EQ(desktop.windows().front().number, windows.front().number);

    ASSERT_TRUE(run("tell application id " + bundle + " to make new window"));
    EXPECT_EQ(arc.windows().size(), 3u);
}

TEST_F(SimArcTest, UnknownTextsFailAsAScriptThatDoesNotCompile) {
    // Both are well-formed tell texts, so it is the command inside that is not understood; -2741
    // is one of AppleScript's syntax errors.
    const std::string texts[] = {
        "tell application id " + bundle + "\n    get every bookmark\nend tell",
        "tell application id " + bundle + " to reload tab 1",
    };
    for (const auto& text : texts) {
        auto reply = run(text);
        ASSERT_FALSE(reply) << text;
        EXPECT_EQ(reply.error().number, -2741);
    }
}

TEST_F(SimArcTest, AccessibilityTabPressSelectsTheTabInTheBrowser) {
    const auto window = arc.addWindow("Work");
    const auto a = arc.addTab(window, "https://a.test/", "A");
    arc.addTab(window, "https://b.test/", "B");
    const auto number = arc.windows().front().number;
    ASSERT_EQ(accessibility.perform(desktop.tabElement(number, 0), "AXPress"), AXError::success);
    EXPECT_EQ(arc.windows().front().activeTab, a);
}

TEST_F(SimArcTest, SlowHungQuittingAndRefusingBrowsersFailTheListing) {
    struct Case {
        const char* name;
        std::function<void(SimArc&)> set;
        // No number means the listing should succeed: a delay of 5 is within the script's 6
        // seconds, 7 is not.
        std::optional<std::int64_t> number;
    } cases[] = {
        {"slow within the script's time-out", [](SimArc& b) { b.setDelay(5); }, std::nullopt},
        {"slower than the time-out", [](SimArc& b) { b.setDelay(7); }, ae::timedOut},
        {"hung", [](SimArc& b) { b.setHangs(true); }, ae::timedOut},
        {"quits mid-call", [](SimArc& b) { b.setQuitsMidCall(true); }, ae::connectionInvalid},
        {"automation denied", [](SimArc& b) { b.setAutomation(ae::notPermitted); }, ae::notPermitted},
    };
    for (const auto& c : cases) {
        // Each case gets a desktop and browser of its own, so one setting doesn't carry over into
        // the next.
        SimDesktop otherDesktop;
        SimScripting otherScripting{otherDesktop};
        SimArc browser{otherDesktop, otherScripting};
        browser.addTab(browser.addWindow("Work"), "https://a.test/", "A");
        c.set(browser);
        auto reply = otherScripting.make(listing())->execute();
        if (!c.number) {
            EXPECT_TRUE(reply) << c.name;
            continue;
        }
        ASSERT_FALSE(reply) << c.name;
        EXPECT_EQ(reply.error().number, c.number) << c.name;
    }
}

TEST_F(SimArcTest, SceneDeclaresWindowsTabsAndBehaviour) {
    SimDesktop otherDesktop;
    SimScripting otherScripting{otherDesktop};
    const auto scene = nlohmann::json::parse(R"({
        "family": "arc", "automation": "denied",
        "windows": [{"space": "Work", "frame": [10, 20, 800, 600],
                     "tabs": [{"title": "A", "url": "https://a.test/", "active": true}, {"title": "B", "url": "https://b.test/"}]}]
    })");
    auto browser = SimArc::fromScene(otherDesktop, otherScripting, scene);
    const auto windows = browser->windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].space, "Work");
    // The first tab is active because of its mark in the scene, not by being added last.
    EXPECT_EQ(windows[0].activeTab, windows[0].tabs[0].id);
    EXPECT_EQ(otherDesktop.window(windows[0].number)->frame, (Rect{{10, 20}, {800, 600}}));
    // The word denied in the scene turns into the notPermitted number.
    EXPECT_EQ(otherScripting.automation("company.thebrowser.Browser"), ae::notPermitted);
    EXPECT_FALSE(otherDesktop.bundle("/Applications/Arc.app")->scriptingDictionary.empty());
}

}  // namespace
}  // namespace norvale::sim
