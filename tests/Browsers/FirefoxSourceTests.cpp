/*
 * Runs the Firefox source against a simulated browser and desktop, and checks the tabs it lists,
 * the commands it carries out and the command lines it launches. The simulator keeps profiles and
 * session files under the fixture's home, where the source reads them. Most tests of commands list
 * first, because the window ids that commands take come from a listing, then act and look at the
 * simulated desktop or the recorded runs of /usr/bin/open. Accessibility is off unless a test
 * turns it on, and that decides whether windows on screen can be matched and driven. The tests of
 * launch arguments and of pairing call static functions with plain values and need no browser.
 */
#include "Browsers/FirefoxSource.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimFirefox.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace norvale {
namespace {

class FirefoxSourceTest : public sim::DesktopFixture {
protected:
    // The member needs some kind of browser at construction, so it takes the first known one.
    // SetUp puts the Firefox source in its place before a test body runs.
    FirefoxSourceTest() : source(*BrowserRegistry::known().begin()) {}

    // The simulated browser is created anew for each test, without profiles or windows. A test
    // that needs Accessibility must call setTrusted(true) before it lists, so that the listing can
    // look at the windows on screen.
    void SetUp() override {
        firefox = std::make_unique<sim::SimFirefox>(desktop(), mac.scripting(), home);
        source = FirefoxSource(*BrowserRegistry::shared().kind("org.mozilla.firefox"));
        desktop().setTrusted(false);
    }

    // Runs a task to its end on the fixture's loop. The future must be resolved once the loop is
    // idle, because value() is read straight afterwards; a task still waiting at that point fails
    // the expectation first.
    template <typename T>
    T wait(Task<T> task) {
        auto future = share(std::move(task));
        loop.runUntilIdle();
        EXPECT_TRUE(future.isResolved());
        return future.value();
    }

    // Lists the tabs where success is expected. A failure is recorded with its description and an
    // empty list comes back, so callers assert the size before they index. Tests that expect a
    // failure call source.tabs() themselves.
    std::vector<BrowserTab> listed() {
        auto tabs = wait(source.tabs());
        EXPECT_TRUE(tabs) << tabs.error().description();
        return tabs.value_or(std::vector<BrowserTab>{});
    }

    // Translates the simulator's window id into the number by which the desktop knows the window.
    // It searches the windows the browser has now and gives 0 for one it doesn't find, so a number
    // needed after closing has to be fetched before.
    std::uint32_t numberOf(std::uint64_t window) {
        for (const auto& w : firefox->windows())
            if (w.id == window) return w.number;
        return 0;
    }

    std::unique_ptr<sim::SimFirefox> firefox;
    FirefoxSource source;
};

// The part of a tab that numbering and ordering decide. Titles, addresses and profiles are left
// out, so that tests of position can compare whole lists and check the rest separately.
struct Listed {
    std::int64_t windowID;
    std::string tabID;
    std::int64_t index;
    bool active;
    std::int64_t windowOrder;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> summary(const std::vector<BrowserTab>& tabs) {
    std::vector<Listed> result;
    for (const auto& tab : tabs) result.push_back({tab.windowID, tab.tabID, tab.index, tab.isActiveInWindow, tab.windowOrder});
    return result;
}

TEST_F(FirefoxSourceTest, WindowsAreNumberedByProfileAndSessionPosition) {
    firefox->addProfile("default-release");
    firefox->addProfile("work");
    for (const char* profile : {"default-release", "work"}) {
        for (int window = 0; window < 2; ++window) firefox->addTab(firefox->addWindow(profile), "https://a.test/", "A");
    }
    auto tabs = listed();
    ASSERT_EQ(tabs.size(), 4u);
    // A window id is the profile's position times 1000 plus the window's position in its session:
    // the second window of the second profile is 2002, and its first tab "2002-1". The window
    // order doesn't restart with a profile but runs on from 1 to 4.
    EXPECT_EQ(summary(tabs), (std::vector<Listed>{{1001, "1001-1", 1, true, 1},
                                                  {1002, "1002-1", 1, true, 2},
                                                  {2001, "2001-1", 1, true, 3},
                                                  {2002, "2002-1", 1, true, 4}}));
    EXPECT_EQ(tabs[0].profile->name, "default-release");
    EXPECT_EQ(tabs[2].profile->name, "work");
    EXPECT_TRUE(tabs[2].profile->directory.ends_with(".work")) << tabs[2].profile->directory;
}

TEST_F(FirefoxSourceTest, AProfileWithoutASessionKeepsItsNumber) {
    firefox->addProfile("default-release");
    firefox->addProfile("work");
    for (int window = 0; window < 2; ++window) firefox->addTab(firefox->addWindow("work"), "https://a.test/", "A");
    // The first profile has no windows, yet "work" keeps the 2000s, so ids don't shift when
    // another profile's session comes or goes. The window order counts listed windows and
    // therefore starts at 1.
    EXPECT_EQ(summary(listed()), (std::vector<Listed>{{2001, "2001-1", 1, true, 1}, {2002, "2002-1", 1, true, 2}}));
}

TEST_F(FirefoxSourceTest, TabsTakeTheirPositionAndOnlyTheSelectedOneIsActive) {
    firefox->addProfile("default-release");
    auto window = firefox->addWindow();
    firefox->addTab(window, "https://a.test/", "A");
    firefox->addTab(window, "https://b.test/", "B");
    firefox->addTab(window, "https://c.test/", "C");
    // Positions count from 1 here as in the listing, so 2 selects B.
    firefox->select(window, 2);
    auto tabs = listed();
    EXPECT_EQ(summary(tabs), (std::vector<Listed>{{1001, "1001-1", 1, false, 1},
                                                  {1001, "1001-2", 2, true, 1},
                                                  {1001, "1001-3", 3, false, 1}}));
    EXPECT_EQ(tabs[1].title, "B");
    EXPECT_EQ(tabs[1].url, "https://b.test/");
}

TEST_F(FirefoxSourceTest, ABrowserThatDoesNotRunListsNothing) {
    firefox->addProfile("default-release");
    firefox->addTab(firefox->addWindow(), "https://a.test/", "A");
    firefox->quit();
    // A browser that isn't running is a success with no tabs, though its session was there a
    // moment ago; listed() would record an error as a failure.
    EXPECT_TRUE(listed().empty());
}

TEST_F(FirefoxSourceTest, AnUnchangedSessionFileIsNotReadAgain) {
    firefox->addProfile("default-release");
    firefox->addTab(firefox->addWindow(), "https://a.test/", "A");
    // This first listing fills the cache that the rest of the test relies on.
    ASSERT_EQ(listed().size(), 1u);

    // The file is spoilt but keeps its date: the cached session answers.
    auto path = firefox->profileFolder("default-release") / "sessionstore-backups" / "recovery.jsonlz4";
    auto date = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "spoilt";
    // The date is put back after the temporary stream has closed at the end of its statement; a
    // later write would change it again. Content and length now differ from what was read, so the
    // date alone keeps the cached session in use.
    std::filesystem::last_write_time(path, date);
    EXPECT_EQ(listed().size(), 1u);

    // A new date makes the source read the file again, and now the spoilt content shows as an
    // error instead of the old tabs.
    std::filesystem::last_write_time(path, date + std::chrono::seconds(5));
    auto failed = wait(source.tabs());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description(), "not a mozLz4 file");
}

TEST_F(FirefoxSourceTest, ADamagedSessionFileIsNotDecodedAgainUntilItChanges) {
    firefox->addProfile("default-release");
    firefox->addTab(firefox->addWindow(), "https://a.test/", "A");
    auto path = firefox->profileFolder("default-release") / "sessionstore-backups" / "recovery.jsonlz4";
    // The intact session is saved first, because it has to be written back later. The inner scope
    // closes the file before it is overwritten.
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 1.5 KB announcing just under 512 MiB.
    std::string damaged("mozLz40\0\xFF\xFF\xFF\x1F", 12);
    // The header is 12 bytes, given by length because it contains a NUL. Its last four are the
    // announced size, low byte first: FF FF FF 1F is 0x1FFFFFFF, or 536870911, the number in the
    // expected message. The filler after it doesn't decode.
    damaged.resize(1536, 'x');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    auto date = std::filesystem::last_write_time(path);
    // Turns either outcome into text, so that one comparison covers success and the exact error.
    // listed() wouldn't do, since it counts an error as a failed test.
    const auto listing = [this] {
        auto tabs = wait(source.tabs());
        return tabs ? std::string("listed") : tabs.error().description();
    };
    EXPECT_EQ(listing(), "the block didn't decode: 0 of 536870911 bytes");

    // A good session under the same date: the failure stands without the file being read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
    std::filesystem::last_write_time(path, date);
    // Had the source read the file again it would have found a good session, so the old message
    // proves that a failure is remembered by date just as a success is.
    EXPECT_EQ(listing(), "the block didn't decode: 0 of 536870911 bytes");

    std::filesystem::last_write_time(path, date + std::chrono::seconds(5));
    EXPECT_EQ(listing(), "listed");
}

TEST_F(FirefoxSourceTest, TorBrowserIsReadOnlyWhenTheUserAllowsIt) {
    sim::SimFirefox tor(desktop(), mac.scripting(), home,
                        {"org.torproject.torbrowser", "Tor Browser", "Tor Browser", "/Applications/Tor Browser.app"},
                        "TorBrowser-Data/Browser");
    tor.addProfile("default");
    tor.addTab(tor.addWindow(), "https://a.test/", "A");
    FirefoxSource torSource(*BrowserRegistry::shared().kind("org.torproject.torbrowser"));

    // Without the setting the answer is an empty success, not an error, even though the browser
    // runs with a tab open.
    auto before = wait(torSource.tabs());
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->empty());

    // The same source object lists the tab after the change, so the setting has to be looked up at
    // each listing and not once at construction.
    UserDefaults::app().set("readTor", PlistValue(true));
    auto after = wait(torSource.tabs());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 1u);
}

TEST_F(FirefoxSourceTest, ProfileListFailuresAreKeptForThirtySeconds) {
    // The first call finds no profiles and starts the thirty seconds. The profile added next stays
    // unseen until the loop's clock has moved by the full 30, when the list is read again.
    EXPECT_FALSE(source.canReadProfiles());
    firefox->addProfile("default-release");
    EXPECT_FALSE(source.canReadProfiles());
    EXPECT_TRUE(source.profiles().empty());
    loop.advance(30);
    EXPECT_TRUE(source.canReadProfiles());
    ASSERT_EQ(source.profiles().size(), 1u);

    // A list that was read successfully is kept too: "work" doesn't appear until
    // forgetLocalState() drops what the source remembers.
    firefox->addProfile("work");
    EXPECT_EQ(source.profiles().size(), 1u);
    source.forgetLocalState();
    EXPECT_EQ(source.profiles().size(), 2u);
}

TEST_F(FirefoxSourceTest, WithAccessibilityTheWindowsOnScreenAreDrivenThroughTheirTabStrips) {
    // Has to come before the listing, which matches session windows with those on screen. The
    // later commands depend on that match.
    desktop().setTrusted(true);
    firefox->addProfile("default-release");
    auto window = firefox->addWindow();
    firefox->addTab(window, "https://a.test/", "A");
    firefox->addTab(window, "https://b.test/", "B");
    auto other = firefox->addWindow();
    firefox->addTab(other, "https://c.test/", "C");
    auto tabs = listed();
    ASSERT_EQ(tabs.size(), 3u);
    // The value differs from the 0x9 expected without Accessibility in two bits, 0x6.
    EXPECT_EQ(source.capabilities().rawValue, 0xF);

    // Finds the tab by title instead of by index, since the test doesn't assume which window is
    // listed first. The pointer stays valid because the vector isn't changed afterwards.
    const BrowserTab* a = nullptr;
    for (const auto& tab : tabs)
        if (tab.title == "A") a = &tab;
    ASSERT_TRUE(a);
    // The listing leaves a frame behind for a window that it matched on screen.
    EXPECT_TRUE(source.lastFrame(a->windowID).has_value());

    // Calls made while listing are dropped, so the raise and the press found below come from
    // activate().
    desktop().clearCalls();
    auto activated = wait(source.activate(*a));
    ASSERT_TRUE(activated) << activated.error().description();
    bool raised = false;
    bool pressed = false;
    // Switching takes two actions: AXRaise on the window and AXPress on the tab in its strip.
    // Strip elements count from 0, so A, at index 1 in the listing, is element 0. The loop checks
    // that both happened, not their order.
    for (const auto& call : desktop().calls()) {
        if (call.kind == sim::SimDesktop::CallKind::perform && call.name == "AXRaise" &&
            call.element == desktop().windowElement(numberOf(window)))
            raised = true;
        if (call.kind == sim::SimDesktop::CallKind::perform && call.name == "AXPress" &&
            call.element == desktop().tabElement(numberOf(window), 0))
            pressed = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(pressed);

    auto closed = wait(source.close(*a));
    ASSERT_TRUE(closed) << closed.error().description();
    ASSERT_EQ(desktop().window(numberOf(window))->tabs->titles, (std::vector<std::string>{"B"}));

    // A's window has two of the three tabs, so the remaining tab is at one end of the list:
    // tabs[2] if A's window comes first, tabs[0] otherwise.
    auto otherID = tabs[0].windowID == a->windowID ? tabs[2].windowID : tabs[0].windowID;
    // Read before the window closes, because numberOf() looks among the windows that still exist.
    std::uint32_t otherNumber = numberOf(other);
    auto closedWindow = wait(source.closeWindow(otherID));
    ASSERT_TRUE(closedWindow) << closedWindow.error().description();
    EXPECT_FALSE(desktop().window(otherNumber).has_value());
}

TEST_F(FirefoxSourceTest, WithoutAccessibilityCommandsFailWithTheirMessages) {
    firefox->addProfile("default-release");
    firefox->addTab(firefox->addWindow(), "https://a.test/", "A");
    auto tabs = listed();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(source.capabilities().rawValue, 0x9);

    // Each command reports the step it couldn't take, and the texts are compared in full.
    // closeWindow() fails as not found, since no window on screen was matched with the session
    // window.
    auto activated = wait(source.activate(tabs[0]));
    ASSERT_FALSE(activated);
    EXPECT_EQ(*activated.error().scriptFailure(),
              (ScriptRunner::Failure{-25211, "Accessibility is needed to switch a Firefox tab"}));
    auto closed = wait(source.close(tabs[0]));
    ASSERT_FALSE(closed);
    EXPECT_EQ(*closed.error().scriptFailure(),
              (ScriptRunner::Failure{-25211, "Firefox's tab strip couldn't be read to close the tab"}));
    auto closedWindow = wait(source.closeWindow(tabs[0].windowID));
    ASSERT_FALSE(closedWindow);
    EXPECT_EQ(*closedWindow.error().scriptFailure(), (ScriptRunner::Failure{-1, "the Firefox window wasn't found"}));
    // Raising succeeds without Accessibility, unlike switching to a tab.
    EXPECT_TRUE(wait(source.raise(tabs[0].windowID, {})).has_value());
}

TEST_F(FirefoxSourceTest, AFailedPressOfTheCloseButtonIsAFailure) {
    desktop().setTrusted(true);
    firefox->addProfile("default-release");
    auto window = firefox->addWindow();
    firefox->addTab(window, "https://a.test/", "A");
    auto tabs = listed();
    ASSERT_EQ(tabs.size(), 1u);
    // The error is set after the listing, so the window is matched normally and closeWindow() gets
    // as far as its close button. Its message differs from the one for a window that wasn't found.
    desktop().setError(desktop().closeButtonElement(numberOf(window)), "", AXError::cannotComplete);

    auto closed = wait(source.closeWindow(tabs[0].windowID));
    ASSERT_FALSE(closed);
    EXPECT_EQ(*closed.error().scriptFailure(),
              (ScriptRunner::Failure{-1, "the Firefox window's close button couldn't be pressed"}));
    // The failure must be real: the window is still on the desktop afterwards.
    EXPECT_TRUE(desktop().window(numberOf(window)).has_value());
}

TEST_F(FirefoxSourceTest, NothingIsClosedThroughAWindowThatCouldBeAnotherOne) {
    desktop().setTrusted(true);
    firefox->addProfile("default-release");
    // Both windows show a page titled Docs, so either window on screen could be either session window.
    auto first = firefox->addWindow();
    firefox->addTab(first, "https://docs.test/1", "Docs");
    auto second = firefox->addWindow();
    firefox->addTab(second, "https://docs.test/2", "Docs");
    auto tabs = listed();
    ASSERT_EQ(tabs.size(), 2u);

    // One command targets the second window and the other a tab of the first, so both sides of the
    // doubt are covered. The addresses differ, but a title bar shows the title alone and can't
    // settle which window is which.
    auto closedWindow = wait(source.closeWindow(tabs[1].windowID));
    ASSERT_FALSE(closedWindow);
    EXPECT_EQ(closedWindow.error().scriptFailure()->message, "the Firefox window wasn't found");
    auto closed = wait(source.close(tabs[0]));
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().scriptFailure()->message, "Firefox's tab strip couldn't be read to close the tab");
    EXPECT_EQ(firefox->windows().size(), 2u);
    // Switching is harmless, so it still goes to a window that shows the page.
    EXPECT_TRUE(wait(source.activate(tabs[0])).has_value());
}

TEST_F(FirefoxSourceTest, OpeningStartsTheBrowserWithItsArguments) {
    firefox->addProfile("default-release");
    Profile work{.browser = "org.mozilla.firefox", .directory = "x.work", .name = "work"};
    // An empty address opens a new window. The profile goes by its name, "-P work", as that name
    // can't be taken for a switch.
    ASSERT_TRUE(wait(source.open("", work)));
    ASSERT_TRUE(wait(source.open("https://a.test/", std::nullopt)));
    // The first address follows "-new-window" and the others each get "-new-tab", in the order
    // given; the 2 leaves no trace on the command line. Success carries no value here.
    auto opened = wait(source.openWindow({"https://a.test/", "https://b.test/", "https://c.test/"}, std::nullopt, 2,
                                         std::nullopt, std::nullopt));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->has_value());
    // Without addresses the call succeeds but starts nothing: the four calls of this test leave
    // three runs.
    auto none = wait(source.openWindow({}, std::nullopt, 0, std::nullopt, std::nullopt));
    ASSERT_TRUE(none);

    std::vector<std::vector<std::string>> runs;
    // The runs are filtered by path because the recorder holds those of other tools as well.
    for (const auto& run : mac.services().tools().runs())
        if (run.path == "/usr/bin/open") runs.push_back(run.arguments);
    const std::string app = "/Applications/Firefox.app";
    EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{
                        {"-na", app, "--args", "-P", "work", "-new-window"},
                        {"-na", app, "--args", "-new-tab", "https://a.test/"},
                        {"-na", app, "--args", "-new-window", "https://a.test/", "-new-tab", "https://b.test/", "-new-tab",
                         "https://c.test/"},
                    }));
}

TEST(FirefoxLaunch, OnlyAProfileWithANameIsNamedOnTheCommandLine) {
    const std::string app = "/Applications/Firefox.app";
    Profile unnamed{.browser = "org.mozilla.firefox", .directory = "x.default", .name = ""};
    Profile work{.browser = "org.mozilla.firefox", .directory = "x.work", .name = "work"};
    // A profile without a name is launched just like no profile at all, because "-P" would have no
    // name to take after it.
    EXPECT_EQ(FirefoxSource::launchArguments(app, {"-new-window"}, unnamed),
              (std::vector<std::string>{"-na", app, "--args", "-new-window"}));
    EXPECT_EQ(FirefoxSource::launchArguments(app, {"-new-window"}, std::nullopt),
              (std::vector<std::string>{"-na", app, "--args", "-new-window"}));
    EXPECT_EQ(FirefoxSource::launchArguments(app, {"-new-window"}, work),
              (std::vector<std::string>{"-na", app, "--args", "-P", "work", "-new-window"}));
}

TEST(FirefoxLaunch, AProfileNameThatPassesForASwitchGoesByItsFolderOrNotAtAll) {
    const std::string app = "/Applications/Firefox.app";
    const std::string folder = "/Users/ann/Library/Application Support/Firefox/Profiles/a1b2c3d4.hostile";
    // The profiles the browser lists. Two share the name "-headless" and differ in folder, and the
    // last folder is a relative path, so the cases below can tell a match by name from one by
    // folder.
    const std::vector<FirefoxSource::FirefoxProfile> listed{
        {.name = "default-release", .folder = "/Users/ann/Library/Application Support/Firefox/Profiles/x.default-release"},
        {.name = "-headless", .folder = folder},
        {.name = "-headless", .folder = "Profiles/relative.only"},
    };
    const std::vector<std::string> open{"-new-tab", "https://closed.example/"};
    // Both names begin with a dash, so after "-P" they could be read as switches. The second isn't
    // in the list at all and still finds its folder, because the match is between the profile's
    // directory and the last part of a listed folder, here "a1b2c3d4.hostile".
    for (const std::string name : {"-headless", "--remote-debugging-port=9222"}) {
        Profile known{.browser = "org.mozilla.firefox", .directory = "a1b2c3d4.hostile", .name = name};
        auto byFolder = FirefoxSource::launchArguments(app, open, known, listed);
        ASSERT_TRUE(byFolder) << name;
        EXPECT_EQ(*byFolder, (std::vector<std::string>{"-na", app, "--args", "-profile", folder, "-new-tab",
                                                       "https://closed.example/"}))
            << name;

        // A stored record's profile whose folder isn't listed, one with no folder, and one whose folder is
        // known only as a relative path: the name alone can't go on the command line.
        for (const std::string directory : {"gone.profile", "", "relative.only"}) {
            Profile unknown{.browser = "org.mozilla.firefox", .directory = directory, .name = name};
            auto refused = FirefoxSource::launchArguments(app, open, unknown, listed);
            ASSERT_FALSE(refused) << name << " in " << directory;
            EXPECT_EQ(refused.error().number, -1);
            // The message must quote the name in curly quotes, so the user can tell which profile
            // was refused.
            EXPECT_NE(refused.error().message.find("\u201c" + name + "\u201d"), std::string::npos) << refused.error().message;
        }
    }
}

TEST(FirefoxLaunch, OnlyCompleteAddressesReachTheCommandLine) {
    struct Case {
        std::string address;
        bool accepted;
    };
    // Which addresses qualify is the shared rule's table; here, that both launches follow it.
    std::vector<Case> cases{
        {"https://a.test/", true}, {"about:blank", true}, {"-new-instance", false}, {"a.test/page", false},
    };
    for (const auto& c : cases) {
        auto arguments = FirefoxSource::openArguments(c.address, "Firefox");
        EXPECT_EQ(arguments.has_value(), c.accepted) << c.address;
        if (arguments) {
            EXPECT_EQ(*arguments, (std::vector<std::string>{"-new-tab", c.address}));
        } else {
            EXPECT_EQ(arguments.error().number, -1);
        }
        // The tested address comes second, after a good one: a single unacceptable address refuses
        // the whole window instead of being dropped from it.
        EXPECT_EQ(FirefoxSource::openWindowArguments({"https://ok.test/", c.address}, "Firefox").has_value(), c.accepted)
            << c.address;
    }
}

TEST_F(FirefoxSourceTest, AHostileProfileNameOpensThePageInThatProfileByItsFolder) {
    firefox->addProfile("default-release");
    firefox->addProfile("-headless");
    firefox->addTab(firefox->addWindow("default-release"), "https://a.test/", "A");
    // The profiles come in the order in which they were added, so the one with the dash is at
    // index 1.
    auto profiles = source.profiles();
    ASSERT_EQ(profiles.size(), 2u);
    ASSERT_EQ(profiles[1].name, "-headless");

    ASSERT_TRUE(wait(source.open("https://closed.example/", profiles[1])));
    // A closed tab stored with the name and a folder the browser no longer lists opens nothing.
    Profile stored{.browser = "org.mozilla.firefox", .directory = "gone.-headless", .name = "-headless"};
    // The name matches a listed profile, but the folder doesn't, and the name must not stand in
    // for it.
    auto refused = wait(source.open("https://closed.example/", stored));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().scriptFailure()->number, -1);

    std::vector<std::vector<std::string>> runs;
    for (const auto& run : mac.services().tools().runs())
        if (run.path == "/usr/bin/open") runs.push_back(run.arguments);
    const std::string folder = firefox->profileFolder("-headless").string();
    // One run in total: the refused call stopped before starting anything, so the page can't end
    // up in another profile by mistake.
    EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{
                        {"-na", "/Applications/Firefox.app", "--args", "-profile", folder, "-new-tab", "https://closed.example/"},
                    }));
    // The browser, started with what followed "--args", opened the page in that profile.
    bool opened = false;
    for (const auto& window : firefox->windows()) {
        for (const auto& tab : window.tabs) opened = opened || (window.profile == "-headless" && tab.url() == "https://closed.example/");
    }
    EXPECT_TRUE(opened);
}

TEST_F(FirefoxSourceTest, TheRealFilesListTheTabsFirefoxHadOpen) {
    // The simulator is quit and a plain app with the same identifier takes its place. The source
    // still sees Firefox running, while the files come from the fixtures alone.
    firefox->quit();
    desktop().addApp({.bundleIdentifier = "org.mozilla.firefox", .name = "Firefox", .bundlePath = "/Applications/Firefox.app"});
    auto root = home / "Library/Application Support/Firefox";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(std::string(NORVALE_FIXTURES) + "/firefox/profiles.ini", root / "profiles.ini");
    // Asked for after profiles.ini is in place, because the source keeps the answer. The folder
    // for the session is then built from the directory it reports, so the test needn't spell out
    // the name.
    auto profiles = source.profiles();
    ASSERT_EQ(profiles.size(), 1u);
    auto sessionFolder = root / profiles[0].directory / "sessionstore-backups";
    std::filesystem::create_directories(sessionFolder);
    std::filesystem::copy_file(std::string(NORVALE_FIXTURES) + "/firefox/recovery.jsonlz4", sessionFolder / "recovery.jsonlz4");

    auto tabs = listed();
    std::vector<std::string> titles;
    for (const auto& tab : tabs) {
        titles.push_back(tab.title);
        EXPECT_EQ(tab.profile->name, "norvale");
        EXPECT_EQ(tab.profile->directory, profiles[0].directory);
    }
    // Sorted because the order of the tabs isn't what this test checks. Five titles spread over
    // two windows show that both windows were read.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha page", "Beta page", "Delta page", "Epsilon page", "Gamma page"}));
    std::set<std::int64_t> windows;
    for (const auto& tab : tabs) windows.insert(tab.windowID);
    EXPECT_EQ(windows, (std::set<std::int64_t>{1001, 1002}));
}

// Pairing decided from the page titles alone.
BrowserTab tabIn(std::int64_t windowID, std::int64_t index, std::string title, bool active, std::int64_t order) {
    return BrowserTab{.windowID = windowID,
                      .tabID = std::to_string(windowID) + "-" + std::to_string(index),
                      .index = index,
                      .title = std::move(title),
                      .isActiveInWindow = active,
                      .windowOrder = order};
}

// The node number identifies the window in the expected pairs. A window's place in the list passed
// to pair() is its place on screen, front first.
AXWindow onScreen(std::uint64_t node, std::string title) {
    return AXWindow{.element = {.pid = 1, .node = node}, .title = std::move(title)};
}

TEST(FirefoxPairing, TheTitleBarOutranksTheSessionFile) {
    auto kind = *BrowserRegistry::shared().kind("org.mozilla.firefox");
    // One situation before and after pairing: the tabs as the session file gives them, the windows
    // on screen, then each tab's expected state in the same order, the matched node for each
    // window id, and the ids whose match isn't certain.
    struct Case {
        const char* name;
        std::vector<BrowserTab> tabs;
        std::vector<AXWindow> windows;
        std::vector<std::pair<bool, std::int64_t>> expected;  // active, window order
        std::map<std::int64_t, std::uint64_t> paired;
        std::set<std::int64_t> doubtful;
    };
    // In the first case the bar of node 8 shows A, so A becomes active and B inactive, both with
    // order 2 because node 8 is second on screen; C keeps order 1. In the second, nodes 7 and 8
    // both lead to 1001: the later one is kept and the id is doubtful. In the third, 1001 and 1002
    // share a title, so the first is taken, again in doubt.
    std::vector<Case> cases{
        {"the bar shows the first tab while the file says the second",
         {tabIn(1001, 1, "A", false, 1), tabIn(1001, 2, "B", true, 1), tabIn(1001, 3, "C", false, 1)},
         {onScreen(7, "Other \u2014 Mozilla Firefox"), onScreen(8, "A \u2014 Mozilla Firefox")},
         {{true, 2}, {false, 2}, {false, 1}},
         {{1001, 8}},
         {}},
        {"two windows on screen with one front page lead to one id",
         {tabIn(1001, 1, "A", true, 1), tabIn(1002, 1, "B", true, 2)},
         {onScreen(7, "A \u2014 Mozilla Firefox"), onScreen(8, "A \u2014 Mozilla Firefox")},
         {{true, 1}, {true, 2}},
         {{1001, 8}},
         {1001}},
        {"a page of two session windows leads to the first, in doubt",
         {tabIn(1001, 1, "New Tab", true, 1), tabIn(1002, 1, "New Tab", true, 2)},
         {onScreen(7, "New Tab \u2014 Mozilla Firefox Private Browsing")},
         {{true, 1}, {true, 2}},
         {{1001, 7}},
         {1001}},
        {"a page of no tab pairs nothing",
         {tabIn(1001, 1, "A", true, 1)},
         {onScreen(7, "Z \u2014 Mozilla Firefox")},
         {{true, 1}},
         {},
         {}},
    };
    for (auto& c : cases) {
        // pair() corrects the tabs in place and returns the matches, so the cases are iterated by
        // non-const reference and the tabs are compared after the call.
        auto pairing = FirefoxSource::pair(c.tabs, c.windows, kind);
        std::vector<std::pair<bool, std::int64_t>> got;
        for (const auto& tab : c.tabs) got.emplace_back(tab.isActiveInWindow, tab.windowOrder);
        EXPECT_EQ(got, c.expected) << c.name;
        // Reduced to node numbers, so that a mismatch concerns which window was matched and not
        // its other fields.
        std::map<std::int64_t, std::uint64_t> paired;
        for (const auto& [id, window] : pairing.windows) paired[id] = window.element.node;
        EXPECT_EQ(paired, c.paired) << c.name;
        EXPECT_EQ(pairing.doubtful, c.doubtful) << c.name;
    }
}

}  // namespace
}  // namespace norvale
