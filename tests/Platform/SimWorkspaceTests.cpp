/*
 * Tests the simulated workspace and the program's own application object on a scene of five
 * installed apps, two of them running. Calls go in through the platform interface or straight to
 * the desktop, and results are read from the running apps, the journal, the recorded calls and the
 * notifications. The desktop's state changes at once, while notifications wait for the loop, so
 * tests that count or compare them run the loop first.
 */
#include "DesktopFixture.h"

#include "Platform/Application.h"
#include "Platform/Workspace.h"

#include <functional>

namespace norvale::sim {
namespace {

// Safari stands before Brave Browser and both claim https, but the default handler is Brave, so a
// test can tell the default from mere scene order. No app claims ftp, which gives the tests an
// address that nothing opens.
constexpr std::string_view twoApps = R"({
  "apps": [
    {"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit", "path": "/System/Applications/TextEdit.app",
     "windows": [{"title": "Notes.txt"}]},
    {"name": "Mail", "bundleIdentifier": "com.apple.mail", "path": "/System/Applications/Mail.app",
     "urlSchemes": ["mailto"], "windows": [{"title": "Inbox"}]},
    {"name": "Preview", "bundleIdentifier": "com.apple.Preview", "path": "/System/Applications/Preview.app",
     "running": false},
    {"name": "Safari", "bundleIdentifier": "com.apple.Safari", "path": "/Applications/Safari.app",
     "running": false, "urlSchemes": ["http", "https"]},
    {"name": "Brave Browser", "bundleIdentifier": "com.brave.Browser", "path": "/Applications/Brave Browser.app",
     "running": false, "urlSchemes": ["http", "https"]}
  ],
  "frontmost": "com.apple.TextEdit",
  "defaultHandlers": {"https": "com.brave.Browser"}
})";

class SimWorkspaceTest : public DesktopFixture {
protected:
    SimWorkspaceTest() { load(twoApps); }

    // A notification reduced to values that can be compared. Sleep and wake carry no application,
    // and for these the name is empty and terminated is false.
    struct Seen {
        WorkspaceEvent event;
        std::string name;
        bool terminated;
        bool operator==(const Seen&) const = default;
    };

    // Makes one subscription for each event and appends to one shared list, so the order across
    // different events can be checked. The subscriptions must be kept, since dropping them ends
    // delivery.
    void watchEverything() {
        for (auto event : {WorkspaceEvent::didLaunch, WorkspaceEvent::didTerminate, WorkspaceEvent::didActivate,
                           WorkspaceEvent::didHide, WorkspaceEvent::didUnhide, WorkspaceEvent::willSleep,
                           WorkspaceEvent::didWake}) {
            subscriptions.push_back(platform::workspace().observe(event, [this](const WorkspaceNotification& n) {
                seen.push_back(Seen{n.event, n.application ? n.application->localizedName : "", n.application && n.application->terminated});
            }));
        }
    }

    // Gives 0 when no running app has the identifier, so a result other than 0 also proves that
    // the app is running.
    int pidOf(std::string_view bundleIdentifier) {
        auto apps = platform::workspace().runningApplications(bundleIdentifier);
        return apps.empty() ? 0 : apps.front().pid;
    }

    std::vector<Subscription> subscriptions;
    std::vector<Seen> seen;
};

TEST_F(SimWorkspaceTest, NotificationsArriveOnTheLoopInTheOrderTheDesktopChanged) {
    watchEverything();
    auto& workspace = platform::workspace();
    // The outer optional stays empty until the completion runs; the inner one holds the error, if
    // there was one.
    std::optional<std::optional<OpenError>> opened;
    workspace.openApplication("/System/Applications/Preview.app", OpenConfiguration{},
                              [&](std::optional<OpenError> error) { opened = error; });
    EXPECT_TRUE(seen.empty()) << "nothing is delivered before the loop turns";
    // The app already runs although its launch has not been announced yet. The pid is kept because
    // it can't be looked up once the app has quit.
    int preview = pidOf("com.apple.Preview");
    workspace.hide(preview);
    workspace.unhide(preview);
    workspace.terminate(preview);
    desktop().sleep();
    desktop().wake();
    loop.runUntilIdle();

    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(opened->has_value());
    // Hiding Preview, the front app, hands the front to TextEdit, hence the second activation.
    // Unhiding does not bring Preview forward again, so its end causes no further activation.
    std::vector<Seen> expected{
        {WorkspaceEvent::didLaunch, "Preview", false},    {WorkspaceEvent::didActivate, "Preview", false},
        {WorkspaceEvent::didHide, "Preview", false},      {WorkspaceEvent::didActivate, "TextEdit", false},
        {WorkspaceEvent::didUnhide, "Preview", false},    {WorkspaceEvent::didTerminate, "Preview", true},
        {WorkspaceEvent::willSleep, "", false},           {WorkspaceEvent::didWake, "", false},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "com.apple.TextEdit");
    EXPECT_FALSE(workspace.runningApplication(preview).has_value());
}

TEST_F(SimWorkspaceTest, AnAppThatRefusesToQuitStaysAndSendsNoTermination) {
    watchEverything();
    int mail = pidOf("com.apple.mail");
    desktop().setRefusesToQuit(mail, true);
    // True means the request was made, not that the app ended: Mail refuses and is still running
    // below.
    EXPECT_TRUE(platform::workspace().terminate(mail));
    loop.runUntilIdle();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(platform::workspace().runningApplication(mail).has_value());
}

TEST_F(SimWorkspaceTest, EndedSubscriptionHearsNothing) {
    watchEverything();
    // Destroying the handles is enough to end the subscriptions, with no call to cancel them.
    subscriptions.clear();
    platform::workspace().activate(pidOf("com.apple.mail"));
    loop.runUntilIdle();
    EXPECT_TRUE(seen.empty());
}

TEST_F(SimWorkspaceTest, HandlersListTheDefaultFirstThenEveryBundleClaimingTheScheme) {
    auto& workspace = platform::workspace();
    EXPECT_EQ(workspace.urlsForApplicationsToOpen("https://example.com/"),
              (std::vector<std::string>{"/Applications/Brave Browser.app", "/Applications/Safari.app"}));
    // The scheme is matched without regard to case.
    EXPECT_EQ(workspace.urlForApplicationToOpen("HTTPS://example.com/"), "/Applications/Brave Browser.app");
    EXPECT_EQ(workspace.urlsForApplicationsToOpen("mailto:a@b.c"),
              (std::vector<std::string>{"/System/Applications/Mail.app"}));
    // An unclaimed scheme gives an empty list, while an unknown bundle identifier below gives no
    // value.
    EXPECT_TRUE(workspace.urlsForApplicationsToOpen("ftp://x").empty());
    EXPECT_EQ(workspace.urlForApplication("com.apple.Safari"), "/Applications/Safari.app");
    EXPECT_FALSE(workspace.urlForApplication("com.example.None").has_value());
}

TEST_F(SimWorkspaceTest, OpeningAURLLaunchesTheDefaultHandlerAndSaysSoInTheJournal) {
    std::optional<std::optional<OpenError>> result;
    platform::workspace().open("https://example.com/", [&](std::optional<OpenError> error) { result = error; });
    loop.runUntilIdle();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(platform::workspace().frontmostApplication()->bundleIdentifier, "com.brave.Browser");
    auto journal = desktop().journal();
    // The whole journal is searched, so entries written before or after this one don't matter.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Opened https://example.com/ in Brave Browser"), journal.end());
}

TEST_F(SimWorkspaceTest, OpenFailuresReachTheCompletion) {
    // Without an injected error the desktop must find the failure by itself, here a scheme that no
    // app claims. With one, even an address that has a handler fails, and the injected code must
    // arrive unchanged.
    struct Case {
        std::string url;
        std::optional<OpenError> injected;
        int code;
    };
    std::vector<Case> cases{
        {"ftp://nobody.example/", std::nullopt, -10814},
        {"https://example.com/", OpenError{-54, "Not permitted."}, -54},
    };
    for (const auto& c : cases) {
        // Set in every round, also when empty, so that no case inherits the error of the one
        // before.
        desktop().setOpenError(c.injected);
        std::optional<std::optional<OpenError>> result;
        platform::workspace().open(c.url, [&](std::optional<OpenError> error) { result = error; });
        loop.runUntilIdle();
        // Both levels are checked before the code is read: the completion ran, and it carried an
        // error.
        ASSERT_TRUE(result && *result) << c.url;
        EXPECT_EQ((*result)->code, c.code) << c.url;
    }
}

TEST_F(SimWorkspaceTest, OpeningAnAppWithoutActivationLeavesTheFrontAlone) {
    std::vector<std::string> arguments{"--profile-directory=Default"};
    // The false turns activation off, and the empty completion shows that a caller need not wait
    // for an answer. The checks below run without turning the loop, as the launch takes effect at
    // once.
    platform::workspace().openApplication("/Applications/Safari.app", OpenConfiguration{false, arguments}, {});
    EXPECT_EQ(platform::workspace().frontmostApplication()->bundleIdentifier, "com.apple.TextEdit");
    EXPECT_NE(pidOf("com.apple.Safari"), 0);
    auto calls = desktop().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, SimDesktop::CallKind::openApplication);
    EXPECT_EQ(calls.back().arguments, arguments);
}

TEST_F(SimWorkspaceTest, InstalledBundlesCarryTheirInfoLists) {
    auto bundle = platform::workspace().bundle("/Applications/Safari.app");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier, "com.apple.Safari");
    EXPECT_EQ(bundle->name, "Safari");
    // Both schemes sit in a single URL type, not in one each.
    ASSERT_EQ(bundle->urlTypes.size(), 1u);
    EXPECT_EQ(bundle->urlTypes[0].schemes, (std::vector<std::string>{"http", "https"}));
    EXPECT_FALSE(platform::workspace().bundle("/Applications/Missing.app").has_value());
}

TEST_F(SimWorkspaceTest, IconsDifferByAppAndFallBackToADocument) {
    auto& workspace = platform::workspace();
    Image safari = workspace.icon("/Applications/Safari.app");
    Image brave = workspace.icon("/Applications/Brave Browser.app");
    EXPECT_FALSE(safari.isEmpty());
    EXPECT_NE(safari, brave);
    // A path with no app behind it gets the generic document icon, not an empty image.
    EXPECT_EQ(workspace.icon("/tmp/nothing-here.txt").name, "document");
    EXPECT_EQ(workspace.icon(pidOf("com.apple.mail"))->name, "com.apple.mail");
}

TEST_F(SimWorkspaceTest, TheProgramIsActiveOnlyWhileInFrontAndHearsTheChange) {
    auto& application = platform::application();
    int became = 0, resigned = 0;
    // Both handles must stay in scope until the loop has run, or the counters would miss the
    // changes.
    auto a = application.observeDidBecomeActive([&] { ++became; });
    auto b = application.observeDidResignActive([&] { ++resigned; });
    EXPECT_FALSE(application.isActive());
    application.activateIgnoringOtherApps();
    EXPECT_TRUE(application.isActive());
    platform::workspace().activate(pidOf("com.apple.mail"));
    // isActive() already answered correctly without the loop, but the two observers are only
    // counted after it has run.
    loop.runUntilIdle();
    EXPECT_EQ(became, 1);
    EXPECT_EQ(resigned, 1);
    EXPECT_FALSE(application.isActive());
}

TEST_F(SimWorkspaceTest, ForcedAppearanceWinsOverTheSystemsUntilCleared) {
    auto& application = platform::application();
    desktop().setSystemAppearance(Appearance::darkAqua);
    EXPECT_EQ(application.effectiveAppearance(), Appearance::darkAqua);
    // The system stays dark underneath, which is why clearing the forced appearance brings dark
    // back without setting it again.
    application.setAppearance(Appearance::aqua);
    EXPECT_EQ(application.effectiveAppearance(), Appearance::aqua);
    application.setAppearance(std::nullopt);
    EXPECT_EQ(application.effectiveAppearance(), Appearance::darkAqua);
}

TEST_F(SimWorkspaceTest, TheProgramHearsOfEveryChangeOfTheAppearanceInForceAndOfNoOther) {
    auto& application = platform::application();
    desktop().setSystemAppearance(Appearance::aqua);
    int changes = 0;
    auto heard = application.observeEffectiveAppearance([&] { ++changes; });
    struct Step {
        std::function<void()> change;
        int heard;  // changes heard so far
    };
    // The order matters, as each step starts from the state the last one left, and the counts are
    // running totals. Starting light, the first step is heard, the next two leave dark in force,
    // and clearing the forced dark uncovers the light set meanwhile, giving 2. Forcing dark again
    // gives 3, and the last step sets the system to the light it already has.
    const Step steps[] = {
        {[&] { desktop().setSystemAppearance(Appearance::darkAqua); }, 1},  // the Mac turns dark
        {[&] { application.setAppearance(Appearance::darkAqua); }, 1},      // forced to what is in force already
        {[&] { desktop().setSystemAppearance(Appearance::aqua); }, 1},      // hidden by the forced one
        {[&] { application.setAppearance(std::nullopt); }, 2},              // the Mac's light shows again
        {[&] { application.setAppearance(Appearance::darkAqua); }, 3},
        {[&] { desktop().setSystemAppearance(Appearance::aqua); }, 3},      // no change at all
    };
    for (const Step& step : steps) {
        step.change();
        // Run after each step, so that a change is counted with the step that caused it.
        loop.runUntilIdle();
        EXPECT_EQ(changes, step.heard);
    }
    heard.cancel();
    // The system is light and the program was forced dark, so this is a real change that a live
    // subscription would hear.
    application.setAppearance(std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(changes, 3) << "an ended subscription hears nothing";
}

}  // namespace
}  // namespace norvale::sim
