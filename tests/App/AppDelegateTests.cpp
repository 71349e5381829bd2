#include "App/AppDelegate.h"

#include <gtest/gtest.h>

#include "Platform/Defaults.h"

#include <map>
#include <string>
#include <vector>

namespace norvale {
namespace {

// Keeps values in a map, so a test neither reads nor changes the real defaults. A key that was not
// set reads as nullopt, which differs from a stored false.
class MemoryDefaults final : public DefaultsDomain {
public:
    const std::string& name() const override { return domain; }
    std::optional<PlistValue> value(std::string_view key) const override {
        // The map is keyed by std::string and its default ordering does not look up a string_view,
        // hence the copy.
        auto found = values.find(std::string(key));
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, PlistValue value) override { values.insert_or_assign(std::string(key), std::move(value)); }
    void remove(std::string_view key) override { values.erase(std::string(key)); }
    // Answers empty even when values are stored, so code that lists the whole domain can't be
    // tested with this class.
    PlistValue::Dictionary all() const override { return {}; }
    void synchronize() override {}

private:
    std::string domain = "app.norvale.Norvale";
    std::map<std::string, PlistValue> values;
};

// Writes down every step in the order it is taken.
class RecordingSteps final : public LaunchSteps {
public:
    std::vector<std::string> taken;
    MemoryDefaults store;
    bool configured = false;
    bool attention = false;
    Handler fired;
    Handler released;

    void noteLaunch() override { taken.push_back("noteLaunch"); }
    void applyAppearance() override { taken.push_back("appearance"); }
    void migrate() override { taken.push_back("migration"); }
    void connectParts() override { taken.push_back("connectParts"); }
    void restoreProfileFolders() override { taken.push_back("profileFolders"); }
    void startStatusItem() override { taken.push_back("statusItem"); }
    // Returns the test's setting without recording it, as permissionsNeedAttention does too: taken
    // lists what the launch does, not these two questions.
    bool updatesConfigured() override { return configured; }
    void startUpdater() override { taken.push_back("updater"); }
    void startShortcuts(Handler onFire, Handler onRelease) override {
        // The handlers are in place before the registry starts.
        EXPECT_TRUE(onFire && onRelease);
        // Kept so that a test can fire and release a shortcut after the launch is over.
        fired = std::move(onFire);
        released = std::move(onRelease);
        taken.push_back("shortcuts");
    }
    void watchChainModifiers() override { taken.push_back("chainModifiers"); }
    void refreshSwipes() override { taken.push_back("swipes"); }
    void watchFrontBrowser() override { taken.push_back("frontBrowserPoll"); }
    void startBackHistory() override { taken.push_back("backHistory"); }
    void startAppWindows() override { taken.push_back("appWindows"); }
    void startInstalledApps() override { taken.push_back("installedApps"); }
    void updatePermissions() override { taken.push_back("permissions"); }
    // Recorded on each call, so the single "readWelcomeFlags" in kServices also requires the
    // launch to fetch the defaults just once. Tests write to store directly, which leaves no
    // entry.
    DefaultsDomain& defaults() override {
        taken.push_back("readWelcomeFlags");
        return store;
    }
    void openWelcome() override { taken.push_back("welcome"); }
    bool permissionsNeedAttention() override { return attention; }
    void openPermissionsSettings() override { taken.push_back("settingsOnPermissions"); }
    void startFirstTabRead() override { taken.push_back("firstTabRead"); }
};

// Records the panel's press and ignores the rest, answering with no pins, a closed switcher and no
// held key.
class NoTargets final : public ShortcutTargets {
public:
    std::vector<std::string> calls;
    std::vector<Pin> pins() override { return {}; }
    void openPin(const Pin&) override {}
    void panelPressed() override { calls.push_back("panel"); }
    void panelBack() override {}
    void panelForward() override {}
    void hidePanel() override {}
    bool switcherIsOpen() override { return false; }
    void endSwitcher() override {}
    void switcherPressed(bool) override {}
    void cancelChainHoldWork() override {}
    std::optional<std::uint16_t> chainHeldKey() override { return std::nullopt; }
    void chainPress(int, std::uint16_t) override {}
    void chainStopRepeat() override {}
};

// The steps shared by all launches here, in the order they must come. The flags are read last, so
// the services are up whether the welcome opens or not.
const std::vector<std::string> kServices{
    "noteLaunch",     "appearance",  "migration",        "connectParts",     "profileFolders", "statusItem",
    "shortcuts",      "chainModifiers", "swipes",        "frontBrowserPoll", "backHistory",
    "appWindows",     "installedApps", "permissions",    "readWelcomeFlags",
};

// head is taken by value, so kServices itself stays unchanged.
std::vector<std::string> plus(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The order of the members matters: delegate is built last, from the steps and targets above it,
// and is destroyed first. Its lambda holds this, so a Launch must stay where it was made.
struct Launch {
    RecordingSteps steps;
    NoTargets targets;
    HotkeyCenter::Bindings bindings;
    AppDelegate delegate{steps, targets, [this]() -> const HotkeyCenter::Bindings& { return bindings; }};
};

TEST(AppDelegate, AWelcomedLaunchBringsEveryServiceUpInOrderThenReadsTheTabs) {
    Launch launch;
    // Set before the launch, since the delegate reads the flags during it.
    launch.steps.store.set("welcomed", true);
    launch.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(launch.steps.taken, plus(kServices, {"firstTabRead"}));
}

TEST(AppDelegate, TheUpdaterStartsAfterTheMenuBarItemOnlyWhenUpdatesAreSetUp) {
    Launch launch;
    launch.steps.configured = true;
    launch.steps.store.set("onboarding.done", true);
    launch.delegate.applicationDidFinishLaunching();
    auto expected = plus(kServices, {"firstTabRead"});
    // Index 6 lies just after "statusItem", the sixth entry, and before "shortcuts". The other
    // tests leave configured false and expect no "updater".
    expected.insert(expected.begin() + 6, "updater");
    EXPECT_EQ(launch.steps.taken, expected);
}

TEST(AppDelegate, AFirstRunOpensTheWelcomeAndStopsBeforeTheFirstTabRead) {
    // nullopt leaves the key unset, and after is what must follow the shared steps. One flag
    // stored as true is enough to count as welcomed, even when the other is a stored false.
    struct Case {
        std::optional<bool> onboardingDone;
        std::optional<bool> welcomed;
        bool attention;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, {"welcome"}},
        // A stored false is a welcome not finished.
        {false, false, false, {"welcome"}},
        // Even a missing grant waits for the welcome, which asks for it itself.
        {std::nullopt, std::nullopt, true, {"welcome"}},
        {true, std::nullopt, false, {"firstTabRead"}},
        {false, true, false, {"firstTabRead"}},
        {true, false, false, {"firstTabRead"}},
    };
    for (const Case& c : cases) {
        // A new Launch for each case, so neither flags nor recorded steps carry over.
        Launch launch;
        if (c.onboardingDone) launch.steps.store.set("onboarding.done", *c.onboardingDone);
        if (c.welcomed) launch.steps.store.set("welcomed", *c.welcomed);
        launch.steps.attention = c.attention;
        launch.delegate.applicationDidFinishLaunching();
        EXPECT_EQ(launch.steps.taken, plus(kServices, c.after));
    }
}

TEST(AppDelegate, PermissionsThatNeedAttentionOpenTheSettingsAndTheTabsAreStillRead) {
    Launch launch;
    launch.steps.store.set("welcomed", true);
    launch.steps.attention = true;
    launch.delegate.applicationDidFinishLaunching();
    // The settings come before the tab read and do not replace it, unlike the welcome, which ends
    // the launch's steps.
    EXPECT_EQ(launch.steps.taken, plus(kServices, {"settingsOnPermissions", "firstTabRead"}));
}

// No flag is set, so this launch opens the welcome; the handlers must work all the same, because
// the shortcuts start before the flags are read.
TEST(AppDelegate, TheInstalledShortcutHandlersReachTheDispatch) {
    Launch launch;
    launch.delegate.applicationDidFinishLaunching();
    launch.steps.fired(HotkeyCenter::Target::panel());
    launch.steps.released(HotkeyCenter::Target::panel());
    // One entry for a press and a release: the press reaches panelPressed, and the release must
    // not call it again.
    EXPECT_EQ(launch.targets.calls, std::vector<std::string>{"panel"});
}

}  // namespace
}  // namespace norvale
