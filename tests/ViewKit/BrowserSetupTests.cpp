/*
 * Checks how a browser's setup is derived and what it leads to. The first group works on plain
 * values: setups are filled in by hand or built by make() from given facts, then asked for their
 * line, their automation state, their need for action and their order. The second group uses the
 * simulated Mac, where the setups are gathered from detection, the permission tracker and the
 * profile folders. There a setup is a snapshot, so the tests build a new one to see a change, and
 * run the loop first when the change comes from a question.
 */
#include "Browsers/BrowserSetup.h"

#include "BrowserSetupFixture.h"
#include "Platform/AppleEvents.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Automation = Permissions::Automation;
using Family = BrowserKind::Family;

const BrowserDetection::Installed chromeApp{"com.google.Chrome", "Chrome", "/Applications/Chrome.app"};

BrowserKind kindOf(Family family) { return BrowserKind{"com.example.browser", "Example", std::nullopt, family, std::nullopt}; }

// Known and chromium throughout, so the three arguments are all that can change the outcome
// between cases.
BrowserSetup setupWith(std::optional<Automation> automation, bool folderNeeded, bool folderReads) {
    return BrowserSetup{.installed = chromeApp, .kind = kindOf(Family::chromium), .isKnown = true,
                        .automation = automation, .folderNeeded = folderNeeded, .folderReads = folderReads};
}

TEST(BrowserSetupValue, TheLineSaysWhatTheProgramDoesWithTheBrowser) {
    struct Case {
        bool known;
        Family family;
        std::optional<std::string> expected;
    };
    // Not being known outweighs the family: chromium has no line once known, yet gets the
    // first-run sentence before that.
    const Case cases[] = {
        {false, Family::windows, "Set up the first time it runs."},
        {false, Family::chromium, "Set up the first time it runs."},
        {true, Family::chromium, std::nullopt},
        {true, Family::arc, std::nullopt},
        {true, Family::webkit, std::nullopt},
        {true, Family::firefox, "Its tabs are read from the browser itself; nothing to allow."},
        {true, Family::windows, "Its windows only; its tabs stay its own."},
    };
    for (const Case& c : cases) {
        BrowserSetup setup{.kind = kindOf(c.family), .isKnown = c.known};
        EXPECT_EQ(setup.line(), c.expected) << rawValue(c.family) << " known " << c.known;
    }
}

TEST(BrowserSetupValue, AutomationComesFromTheTrackerOrFromWhetherTheBrowserRuns) {
    const BrowserKind chrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};
    const BrowserKind firefox{"org.mozilla.firefox", "Firefox", "Firefox", Family::firefox, std::nullopt};
    struct Case {
        const char* what;
        std::optional<BrowserKind> kind;
        bool known;
        bool running;
        std::optional<Automation> stored;
        std::optional<Automation> expected;
    };
    // A stored state is used as it is, even for a browser that isn't running; only without one
    // does running decide between unknown and notRunning. Both are passed over when the browser
    // has no Automation at all or isn't known yet, so the stored "allowed" of those two cases
    // comes out as nothing.
    const Case cases[] = {
        {"nothing stored, running", chrome, true, true, std::nullopt, Automation::unknown},
        {"nothing stored, not running", chrome, true, false, std::nullopt, Automation::notRunning},
        {"stored wins", chrome, true, false, Automation::denied, Automation::denied},
        {"no Apple events, no Automation", firefox, true, true, Automation::allowed, std::nullopt},
        {"not known yet", chrome, false, true, Automation::allowed, std::nullopt},
        {"not in the catalogue", std::nullopt, false, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserSetup::make(chromeApp, c.kind, c.known, c.running, c.stored).automation, c.expected) << c.what;
}

TEST(BrowserSetupValue, ABrowserTheCatalogueHasNotMetIsReadByItsWindows) {
    const BrowserDetection::Installed nova{"com.example.nova", "Nova", "/Applications/Nova.app"};
    // Known is passed as true on purpose of the check below: without a catalogue kind it still
    // comes out false. The kind is then made from the installed application's identifier and name,
    // with the windows family.
    BrowserSetup setup = BrowserSetup::make(nova, std::nullopt, true, false, std::nullopt);
    EXPECT_EQ(setup.kind, (BrowserKind{"com.example.nova", "Nova", std::nullopt, Family::windows, std::nullopt}));
    EXPECT_FALSE(setup.isKnown);
    EXPECT_FALSE(setup.needsAction());
}

TEST(BrowserSetupValue, AnActionIsNeededForAutomationNotAllowedOrAnUnreadableFolder) {
    struct Case {
        std::optional<Automation> automation;
        bool folderNeeded;
        bool folderReads;
        bool needsAction;
        bool showsFolderLine;
    };
    // Action is needed when there is an automation state other than allowed, or when the folder is
    // needed and can't be read. The folder line is narrower: it also requires the state to be
    // allowed. In the first case the folder can't be read either, but it isn't needed, so nothing
    // is asked for.
    const Case cases[] = {
        {Automation::allowed, false, false, false, false},
        {Automation::allowed, true, true, false, false},
        {Automation::allowed, true, false, true, true},
        {Automation::denied, true, false, true, false},  // the folder waits until Automation is allowed
        {Automation::notAsked, false, false, true, false},
        {Automation::notRunning, false, false, true, false},
        {Automation::unknown, false, false, true, false},
        {Automation::unresponsive, false, false, true, false},
        {std::nullopt, true, false, true, false},  // its main line already offers the folder
        {std::nullopt, true, true, false, false},
        {std::nullopt, false, false, false, false},
    };
    // Counting by index lets a failure name its case, as several of them share the same automation
    // state.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        BrowserSetup setup = setupWith(c.automation, c.folderNeeded, c.folderReads);
        EXPECT_EQ(setup.needsAction(), c.needsAction) << "case " << index;
        EXPECT_EQ(setup.showsFolderLine(), c.showsFolderLine) << "case " << index;
    }
}

TEST(BrowserSetupValue, RunningBrowsersComeFirstThenNamesInTheFindersOrder) {
    auto named = [](std::string name, bool running) {
        return BrowserSetup{.installed = {"id." + name, name, ""}, .isRunning = running};
    };
    // Running splits the list first: Brave, Chrome and Zen come before the rest. Among the others
    // letter case is ignored and digits count as numbers, so "arc" precedes "Browser 9" and 9
    // precedes 10. A plain byte comparison would put "Browser 10" first and "arc" last.
    std::vector<BrowserSetup> setups{named("Zen", true),      named("Chrome", true),    named("arc", false),
                                     named("Browser 10", false), named("Browser 9", false), named("Brave", true)};
    BrowserSetup::sort(setups);
    std::vector<std::string> order;
    for (const auto& setup : setups) order.push_back(setup.installed.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Brave", "Chrome", "Zen", "arc", "Browser 9", "Browser 10"}));
}

class BrowserSetupTest : public testing::BrowserSetupFixture {};

TEST_F(BrowserSetupTest, AllBuildsOneSetupPerInstalledBrowser) {
    install("com.google.Chrome", "Chrome");
    install("org.mozilla.firefox", "Firefox");
    install("com.example.nova", "Nova");
    // Starting Chrome puts it at the front of the list. Firefox and Nova follow by name, and the
    // fixed indexes below rely on that order.
    run("com.google.Chrome", "Chrome");

    std::vector<BrowserSetup> setups = all();
    ASSERT_EQ(setups.size(), 3u);
    const BrowserSetup& chrome = setups[0];
    EXPECT_EQ(chrome.id(), "com.google.Chrome");
    EXPECT_TRUE(chrome.isRunning);
    EXPECT_TRUE(chrome.isKnown);
    // Chrome runs but no probe has been made, so there is no stored state to use and unknown is
    // what remains.
    EXPECT_EQ(chrome.automation, Automation::unknown);
    EXPECT_TRUE(chrome.folderNeeded);
    EXPECT_FALSE(chrome.folderReads) << "no Local State to read";

    const BrowserSetup& firefox = setups[1];
    EXPECT_EQ(firefox.id(), "org.mozilla.firefox");
    // Firefox has no automation state, yet its profile folder is still needed; the two are decided
    // separately.
    EXPECT_EQ(firefox.automation, std::nullopt);
    EXPECT_TRUE(firefox.folderNeeded);

    const BrowserSetup& nova = setups[2];
    EXPECT_FALSE(nova.isKnown);
    EXPECT_EQ(nova.kind.family, Family::windows);
    EXPECT_EQ(nova.line(), "Set up the first time it runs.");
    EXPECT_FALSE(nova.folderNeeded);
    EXPECT_FALSE(nova.needsAction());
}

TEST_F(BrowserSetupTest, AReadableProfileFileMeansTheFolderNeedsNothing) {
    install("com.google.Chrome", "Chrome");
    writeChromeLocalState();
    BrowserSetup chrome = setupOf("com.google.Chrome");
    // Needed and readable are separate facts: the folder remains needed after the file is there,
    // and it is the second flag that stops the request.
    EXPECT_TRUE(chrome.folderNeeded);
    EXPECT_TRUE(chrome.folderReads);
}

TEST_F(BrowserSetupTest, ABrowserWhoseDictionaryWasReadCountsAsKnown) {
    install("com.example.nova", "Nova");
    // Settling with no value in the last argument still makes the browser known. It remains in the
    // windows family, so its line changes from the first-run sentence to the one about windows
    // only.
    detection.settle("com.example.nova", "Nova", std::nullopt);
    BrowserSetup nova = setupOf("com.example.nova");
    EXPECT_TRUE(nova.isKnown);
    EXPECT_EQ(nova.line(), "Its windows only; its tabs stay its own.");
}

TEST_F(BrowserSetupTest, AScreenBuiltFromTheSetupsHearsOfAnAnswerToTheAutomationQuestion) {
    install("com.google.Chrome", "Chrome");
    run("com.google.Chrome", "Chrome");
    scripting().setAutomation("com.google.Chrome", ae::wouldRequireUserConsent, ae::noError);
    bool rebuilt = false;
    std::vector<BrowserSetup> setups;
    // The first function runs at once and what it reads is tracked; the second is called when some
    // of that changes. Building the setups must therefore read the tracker's observed state, or a
    // screen made from them would miss the answer.
    Tracking watching = track([&] { setups = all(); }, [&] { rebuilt = true; });

    // The question is asked straight through the tracker, not through a setup, so the only link to
    // the tracked function is the state both use.
    permissions.ask(kind("com.google.Chrome"));
    loop.runUntilIdle();
    EXPECT_TRUE(rebuilt);
    // The vector filled while tracking still holds the old values, as the second function only
    // sets a flag; a new setup is needed to see the answer.
    EXPECT_EQ(setupOf("com.google.Chrome").automation, Automation::allowed);
}

TEST_F(BrowserSetupTest, OpenAndAllowStartsTheBrowserBehindTheProgramAndAsksAfterTheWait) {
    install("com.google.Chrome", "Chrome");
    scripting().setAutomation("com.google.Chrome", ae::wouldRequireUserConsent, ae::noError);
    BrowserSetup chrome = setupOf("com.google.Chrome");
    ASSERT_EQ(chrome.automation, Automation::notRunning);

    chrome.openAndAllow(permissions);
    // Gets the launch done without moving the clock, so the browser can be seen running before any
    // question is due.
    loop.runUntilIdle();
    ASSERT_EQ(platform::workspace().runningApplications("com.google.Chrome").size(), 1u);
    EXPECT_EQ(desktop().frontmostPid(), desktop().ownPid()) << "the program keeps the focus";

    // The question is due 2.5 seconds after the opening. At 2.4 there must be no prompt yet, and
    // the further 0.1 brings exactly one. The loop has to run after each step, as moving the clock
    // alone doesn't finish the work that became due.
    loop.advance(2.4);
    loop.runUntilIdle();
    EXPECT_EQ(scripting().automationPrompts("com.google.Chrome"), 0);
    loop.advance(0.1);
    loop.runUntilIdle();
    EXPECT_EQ(scripting().automationPrompts("com.google.Chrome"), 1);
    EXPECT_EQ(setupOf("com.google.Chrome").automation, Automation::allowed);
}

TEST_F(BrowserSetupTest, OpenAndAllowStillAsksWhenTheBrowserCannotBeOpened) {
    install("com.google.Chrome", "Chrome");
    scripting().setAutomation("com.google.Chrome", ae::wouldRequireUserConsent, ae::noError);
    // Has to be set before openAndAllow, so that the launch itself fails and no browser is running
    // when the wait ends.
    desktop().setOpenError(OpenError{-10814, "The application can't be found."});
    setupOf("com.google.Chrome").openAndAllow(permissions);
    loop.runUntilIdle();
    // Nothing is stored by the failed launch itself; the entry checked at the end can only come
    // from the question asked after the wait.
    EXPECT_FALSE(permissions.automation().contains("com.google.Chrome"));
    loop.advance(BrowserSetup::kOpenWait);
    loop.runUntilIdle();
    // The question went out all the same; the tracker keeps what it gave for a browser that isn't there.
    EXPECT_EQ(permissions.automation().at("com.google.Chrome"), Automation::notRunning);
}

}  // namespace
}  // namespace norvale
