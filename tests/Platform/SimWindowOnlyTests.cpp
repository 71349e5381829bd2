/*
 * Tests a simulated browser that has windows but answers no scripts, on a desktop simulated in
 * memory. The tests change the browser or open an address through the workspace, then read the
 * outcome back through the accessibility tree, the window list or the desktop. These all work on
 * the one desktop held by the fixture, so a change made through one shows in the others. The scene
 * test builds a second desktop and leaves the fixture's alone.
 */
#include "Platform/Sim/SimWindowOnly.h"

#include "Platform/Sim/SimAccessibility.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimWindowServer.h"
#include "Platform/Sim/SimWorkspace.h"
#include "Platform/Sim/SimScripting.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

class SimWindowOnlyTest : public ::testing::Test {
protected:
    TestLoop loop;
    // Declared before the members that take it in their constructors: members are built in this
    // order and destroyed in reverse, so the desktop outlives them.
    SimDesktop desktop;
    SimScripting scripting{desktop};
    SimWindowOnly browser{desktop, scripting};
    SimAccessibility accessibility{desktop};
    SimWindowServer windowServer{desktop};
    SimWorkspace workspace{desktop};

    // Goes from the application element to its windows, then asks each for its title. A missing
    // window list gives an empty result, while a window without a title gives "?", so a mismatch
    // tells the two apart.
    std::vector<std::string> axTitles() {
        std::vector<std::string> titles;
        auto windows = accessibility.attribute(desktop.applicationElement(browser.pid()), "AXWindows");
        if (!windows) return titles;
        for (const auto& element : std::get<std::vector<AXElement>>(*windows)) {
            auto title = accessibility.attribute(element, "AXTitle");
            titles.push_back(title ? std::get<std::string>(*title) : "?");
        }
        return titles;
    }
};

TEST_F(SimWindowOnlyTest, WindowsAppearInTheAccessibilityTreeAndTheWindowList) {
    browser.openPage("Inbox", Rect{{10, 20}, {900, 700}});
    const auto notes = browser.addWindow("Notes - Pathway");
    EXPECT_EQ(axTitles(), (std::vector<std::string>{"Notes - Pathway", "Inbox \u2014 Pathway"}));

    auto list = windowServer.windowList({});
    ASSERT_TRUE(list);
    std::vector<std::string> listed;
    for (const auto& info : *list)
        if (info.ownerPid == browser.pid()) listed.push_back(info.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"Notes - Pathway", "Inbox \u2014 Pathway"}));

    browser.setTitle(notes, "Drafts \u2014 Pathway");
    // Windows run newest first, so back() is Inbox, the first one opened, and only the retitled
    // window is left.
    browser.closeWindow(desktop.windows(browser.pid()).back().number);
    EXPECT_EQ(axTitles(), (std::vector<std::string>{"Drafts \u2014 Pathway"}));
}

TEST_F(SimWindowOnlyTest, AnAddressOpenedByTheSystemShowsInANewWindow) {
    // The outer optional is filled when the completion runs, the inner one when it carries an
    // error.
    std::optional<std::optional<OpenError>> outcome;
    workspace.open({"https://www.news.test/today"}, "/Applications/Pathway.app", OpenConfiguration{},
                   [&](std::optional<OpenError> error) { outcome = error; });
    loop.runUntilIdle();
    ASSERT_TRUE(outcome && !*outcome);
    EXPECT_EQ(axTitles(), (std::vector<std::string>{"news.test \u2014 Pathway"}));
    EXPECT_EQ(desktop.frontmostPid(), browser.pid());
}

TEST_F(SimWindowOnlyTest, ScriptsAndEventsAreNotUnderstood) {
    auto script = scripting.make("tell application id \"net.pathway.Pathway\"\n    get every window\nend tell");
    ASSERT_TRUE(script);
    // Making the script succeeds; the refusal comes when it is executed.
    auto reply = script->execute();
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().number, ae::eventNotHandled);
    EXPECT_TRUE(desktop.bundle("/Applications/Pathway.app")->scriptingDictionary.empty());
}

TEST_F(SimWindowOnlyTest, SceneDeclaresWindowsAndBehaviour) {
    SimDesktop otherDesktop;
    SimScripting otherScripting{otherDesktop};
    auto other = SimWindowOnly::fromScene(otherDesktop, otherScripting, nlohmann::json::parse(R"({
        "name": "Lynx Deluxe", "bundleIdentifier": "org.lynx.Deluxe", "hangs": true,
        "windows": [{"page": "Home"}, {"title": "Exactly this", "frame": [0, 0, 101, 50]}]})"));
    // The window declared last is in front, so the scene's second entry is windows[0]. A title is
    // kept as given, while a page gets the app's name after it.
    const auto windows = other->windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].title, "Exactly this");
    EXPECT_EQ(windows[0].frame.size.width, 101);
    EXPECT_EQ(windows[1].title, "Home \u2014 Lynx Deluxe");
    EXPECT_TRUE(otherScripting.behaviour(other->pid()).hangs);
}

}  // namespace
}  // namespace norvale::sim
