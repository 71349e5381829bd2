/*
 * Exercises the accessibility interface against a simulated desktop with two applications, Firefox
 * and TextEdit. Reads, writes and presses go through the platform interface, while the desktop
 * object is used to arrange delays, errors and trust beforehand and to inspect windows, the
 * journal and recorded calls afterwards. Both sides share the same state, so a press on a tab
 * element shows up in the window's tab list and title. Observer notifications are queued and reach
 * their callback when the test runs the loop.
 */
#include "DesktopFixture.h"

#include "Platform/Accessibility.h"
#include "Platform/WindowServer.h"

namespace norvale::sim {
namespace {

// Window 31 has no title of its own and shows that of its selected tab; selected counts from zero,
// so 1 means Docs. The page's radio buttons have the same role as the tabs and test whether a
// reader can tell them apart.
constexpr std::string_view browserScene = R"scene({
  "apps": [
    {"name": "Firefox", "bundleIdentifier": "org.mozilla.firefox", "path": "/Applications/Firefox.app", "pid": 700,
     "windows": [
       {"number": 31, "frame": [10, 40, 1200, 800],
        "tabs": {"titles": ["Inbox (3)", "Docs", "Inbox"], "selected": 1},
        "pageRadioButtons": ["Yes", "No"]},
       {"number": 32, "title": "Downloads", "frame": [300, 200, 400, 300]}
     ]},
    {"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit", "pid": 701,
     "windows": [{"number": 41, "title": "Notes.txt", "frame": [50, 60, 700, 500]}]}
  ],
  "frontmost": "org.mozilla.firefox"
})scene";

class SimAccessibilityTest : public DesktopFixture {
protected:
    SimAccessibilityTest() { load(browserScene); }

    Accessibility& ax() { return platform::accessibility(); }

    // Errors and values of another type become marker texts, so a comparison fails with a readable
    // message instead of an exception from std::get.
    std::string text(AXElement element, const char* name) {
        auto value = ax().attribute(element, name);
        if (!value) return "<error>";
        auto* string = std::get_if<std::string>(&*value);
        return string ? *string : "<not text>";
    }

    // An error gives an empty list, so a walk treats an element whose children can't be read as a
    // leaf.
    std::vector<AXElement> children(AXElement element) {
        auto value = ax().attribute(element, ax::children);
        if (!value) return {};
        auto* list = std::get_if<std::vector<AXElement>>(&*value);
        return list ? *list : std::vector<AXElement>{};
    }

    // Every element under `element`, depth first, with its depth, as a tab-strip reader walks it.
    void walk(AXElement element, int depth, std::vector<std::pair<int, AXElement>>& out) {
        for (AXElement child : children(element)) {
            out.emplace_back(depth, child);
            walk(child, depth + 1, out);
        }
    }
};

TEST_F(SimAccessibilityTest, ApplicationListsItsWindowsFrontToBackWithTitlesAndFrames) {
    AXElement app = ax().applicationElement(700);
    auto windows = ax().attribute(app, ax::windows);
    ASSERT_TRUE(windows);
    auto list = std::get<std::vector<AXElement>>(*windows);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(text(list[0], ax::title), "Docs");
    EXPECT_EQ(text(list[1], ax::title), "Downloads");
    EXPECT_EQ(std::get<Point>(*ax().attribute(list[0], ax::position)), (Point{10, 40}));
    EXPECT_EQ(std::get<Size>(*ax().attribute(list[0], ax::size)), (Size{1200, 800}));
    EXPECT_EQ(text(list[0], ax::role), "AXWindow");
    EXPECT_EQ(text(list[0], ax::subrole), "AXStandardWindow");
}

TEST_F(SimAccessibilityTest, TabStripRadioButtonsSitOutsideTheWebArea) {
    std::vector<std::pair<int, AXElement>> all;
    walk(desktop().windowElement(31), 0, all);
    std::vector<std::string> tabs, pageButtons;
    bool inWebArea = false;
    int webDepth = 0;
    for (auto [depth, element] : all) {
        // The area ends at the first element no deeper than the area itself. This is checked
        // before the role, so an element that leaves one area may open another.
        if (inWebArea && depth <= webDepth) inWebArea = false;
        std::string role = text(element, ax::role);
        if (role == "AXWebArea") {
            inWebArea = true;
            webDepth = depth;
        }
        if (role == "AXRadioButton") (inWebArea ? pageButtons : tabs).push_back(text(element, ax::title));
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Inbox (3)", "Docs", "Inbox"}));
    EXPECT_EQ(pageButtons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(SimAccessibilityTest, PressingATabSelectsItAndRetitlesTheWindow) {
    EXPECT_EQ(ax().perform(desktop().tabElement(31, 2), ax::press), AXError::success);
    EXPECT_EQ(desktop().window(31)->tabs->selected, 2);
    EXPECT_EQ(text(desktop().windowElement(31), ax::title), "Inbox");
    EXPECT_EQ(desktop().journal().back(), "Selected tab 3 “Inbox” in window 31 of Firefox");
}

TEST_F(SimAccessibilityTest, PressingATabsCloseButtonRemovesItAndItsElementGoesInvalid) {
    // Index 2 is the third tab. Once a tab is closed two are left, so this element has nothing to
    // refer to.
    AXElement last = desktop().tabElement(31, 2);
    AXElement closeFirst = children(desktop().tabElement(31, 0)).at(0);
    EXPECT_EQ(text(closeFirst, ax::role), "AXButton");
    EXPECT_EQ(ax().perform(closeFirst, ax::press), AXError::success);
    EXPECT_EQ(desktop().window(31)->tabs->titles, (std::vector<std::string>{"Docs", "Inbox"}));
    // Docs moves from index 1 to 0 when the tab before it goes, and the selection moves with it.
    EXPECT_EQ(desktop().window(31)->tabs->selected, 0) << "the selected tab stays selected";
    EXPECT_EQ(ax().attribute(last, ax::title).error(), AXError::invalidUIElement);
}

TEST_F(SimAccessibilityTest, AttributeTimesOutAtTheElementsLimit) {
    struct Case {
        double delay;
        float timeout;  // 0: the system's default
        bool answers;
    };
    // A delay equal to the limit still answers: 0.25 against 0.25 passes, 0.30 fails. With a limit
    // of 0 the default applies, which by the last two cases lets 5 seconds through and cuts off 7.
    std::vector<Case> cases{
        {0.30, 0.25f, false}, {0.25, 0.25f, true}, {0.20, 0.30f, true}, {5.0, 0.0f, true}, {7.0, 0.0f, false},
    };
    AXElement window = desktop().windowElement(41);
    for (const auto& c : cases) {
        desktop().setDelay(window, ax::title, c.delay);
        ASSERT_EQ(ax().setMessagingTimeout(window, c.timeout), AXError::success);
        auto title = ax().attribute(window, ax::title);
        EXPECT_EQ(title.has_value(), c.answers) << c.delay << " against " << c.timeout;
        if (!c.answers) {
            EXPECT_EQ(title.error(), AXError::cannotComplete);
        }
        EXPECT_TRUE(ax().attribute(window, ax::size).has_value()) << "other attributes are not slowed";
    }
}

TEST_F(SimAccessibilityTest, AHungAppTimesOutEveryCallButOnlyItsOwn) {
    desktop().setAppResponseDelay(701, 1e9);
    AXElement textEdit = ax().applicationElement(701);
    // The limit is set on the application element, and the read and the write below both run into
    // it.
    ax().setMessagingTimeout(textEdit, 0.3f);
    EXPECT_EQ(ax().attribute(textEdit, ax::windows).error(), AXError::cannotComplete);
    EXPECT_EQ(ax().setAttribute(textEdit, ax::frontmost, true), AXError::cannotComplete);
    EXPECT_TRUE(ax().attribute(ax().applicationElement(700), ax::windows).has_value());
}

TEST_F(SimAccessibilityTest, InjectedFailuresAndMissingValuesKeepTheSystemsNumbers) {
    AXElement app = ax().applicationElement(700);
    // The error is tied to one attribute of one element, so the main window can still be read.
    desktop().setError(app, ax::focusedWindow, AXError::noValue);
    EXPECT_EQ(ax().attribute(app, ax::focusedWindow).error(), AXError::noValue);
    EXPECT_EQ(std::get<AXElement>(*ax().attribute(app, ax::mainWindow)), desktop().windowElement(31));
    EXPECT_EQ(ax().attribute(desktop().windowElement(41), "AXNoSuchThing").error(), AXError::attributeUnsupported);
    // Asking for a process that doesn't exist still gives an element; the failure comes with the
    // first request.
    EXPECT_EQ(ax().attribute(ax().applicationElement(9999), ax::windows).error(), AXError::cannotComplete);
    // These numbers are fixed by macOS, so the enum must keep them.
    EXPECT_EQ(static_cast<int>(AXError::cannotComplete), -25204);
    EXPECT_EQ(static_cast<int>(AXError::apiDisabled), -25211);
}

TEST_F(SimAccessibilityTest, WithoutTrustEveryCallIsRefusedAndThePromptIsRecorded) {
    desktop().setTrusted(false);
    EXPECT_FALSE(ax().isProcessTrusted());
    EXPECT_EQ(ax().attribute(ax().applicationElement(700), ax::windows).error(), AXError::apiDisabled);
    // Neither the plain trust check nor a refused call raises the prompt; asking for it does, even
    // though the answer is still false.
    EXPECT_FALSE(desktop().trustPromptShown());
    EXPECT_FALSE(ax().isProcessTrustedWithPrompt(true));
    EXPECT_TRUE(desktop().trustPromptShown());
}

TEST_F(SimAccessibilityTest, RaisingSequenceIsRecordedInOrderAndUnminimizesTheWindow) {
    desktop().setMinimized(32, true);
    // Drops what the setup recorded, so the list below holds just the four requests of the
    // sequence.
    desktop().clearCalls();
    AXElement app = ax().applicationElement(700);
    AXElement window = desktop().windowElement(32);
    ax().setAttribute(app, ax::frontmost, true);
    ax().setAttribute(window, ax::minimized, false);
    ax().setAttribute(window, ax::main, true);
    ax().perform(window, ax::raise);
    std::vector<std::string> names;
    for (const auto& call : desktop().calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"AXFrontmost", "AXMinimized", "AXMain", "AXRaise"}));
    EXPECT_FALSE(desktop().window(32)->minimized);
    EXPECT_EQ(desktop().windows().front().number, 32u);
    EXPECT_EQ(std::get<bool>(*ax().attribute(window, ax::main)), true);
}

TEST_F(SimAccessibilityTest, ObserverHearsTheFocusChangeOnTheLoop) {
    // Declared before the observer because the callback holds a reference to it.
    std::vector<std::pair<AXElement, std::string>> heard;
    auto observer = ax().makeObserver(700, [&](AXElement element, const std::string& name) { heard.emplace_back(element, name); });
    ASSERT_TRUE(observer);
    AXElement app = ax().applicationElement(700);
    ASSERT_EQ((*observer)->add(app, ax::focusedWindowChanged), AXError::success);
    // The same element and name again is refused, not counted as a second registration, so one
    // change is heard once.
    EXPECT_EQ((*observer)->add(app, ax::focusedWindowChanged), AXError::notificationAlreadyRegistered);

    ax().setAttribute(desktop().windowElement(32), ax::main, true);
    EXPECT_TRUE(heard.empty()) << "delivery waits for the loop";
    loop.runUntilIdle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, desktop().windowElement(32));
    EXPECT_EQ(heard[0].second, ax::focusedWindowChanged);

    // The arrow on the expected reaches the owning pointer, so this destroys the observer;
    // (*observer)-> above reaches the observer itself.
    observer->reset();
    // Focus goes back to 31, a change that a live observer would hear.
    ax().setAttribute(desktop().windowElement(31), ax::main, true);
    loop.runUntilIdle();
    EXPECT_EQ(heard.size(), 1u) << "a destroyed observer hears nothing more";
}

TEST_F(SimAccessibilityTest, ObserverHearsTitleChangesOfTheAppsWindowsOnly) {
    std::vector<std::string> heard;
    auto observer = ax().makeObserver(700, [&](AXElement, const std::string& name) { heard.push_back(name); });
    ASSERT_TRUE(observer);
    (*observer)->add(ax().applicationElement(700), ax::titleChanged);
    // Window 41 belongs to process 701 and the observer to 700, so of these two changes one is
    // heard.
    desktop().setWindowTitle(41, "Other app's window");
    desktop().setWindowTitle(32, "Documents");
    loop.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{ax::titleChanged}));
    EXPECT_FALSE(ax().makeObserver(9999, [](AXElement, const std::string&) {}).has_value());
}

}  // namespace
}  // namespace norvale::sim
