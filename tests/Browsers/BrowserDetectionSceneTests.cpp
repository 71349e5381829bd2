// Browser detection against the simulated Mac: installed and running browsers, and the dictionary tool
// run for each running browser, including one that is slow or never answers.

#include "Browsers/BrowserDetection.h"

#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace norvale {
namespace {

using nlohmann::json;
using Family = BrowserKind::Family;

// A browser that scripts like the Chromium family: tabs with titles, windows with an active tab index.
const char* kChromiumLikeDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<dictionary title="Some Browser Terminology">
  <suite name="Standard Suite" code="core">
    <command name="close" code="coreclos"/>
    <class name="application" code="capp"><element type="window"/></class>
  </suite>
  <suite name="Browser Suite" code="CrSu">
    <class name="window" code="cwin">
      <element type="tab"/>
      <property name="active tab index" code="acTI" type="integer"/>
      <property name="bounds" code="pbnd" type="rectangle"/>
    </class>
    <class name="tab" code="CrTb">
      <property name="id" code="ID  " type="text" access="r"/>
      <property name="title" code="pnam" type="text" access="r"/>
      <property name="URL" code="URL " type="text"/>
    </class>
  </suite>
</dictionary>)";

// A browser that scripts like the WebKit family: documents and tabs with names, a writable current tab.
const char* kWebKitLikeDictionary = R"(<dictionary>
  <suite name="Browser Suite">
    <class name="tab"><property name="URL"/><property name="name" access="r"/></class>
    <class-extension extends="window"><property name="current tab" access="rw"/></class-extension>
  </suite>
</dictionary>)";

// Has a class, so it parses to a dictionary, but offers no tabs. That makes it different from a
// tool that fails and gives no dictionary at all.
const char* kNoTabsDictionary = R"(<dictionary><suite name="Standard Suite">
  <class name="application"><property name="name" access="r"/></class>
</suite></dictionary>)";

// Describes an app that passes as a web browser: it sits in /Applications and claims just http and
// https. Apps in a scene run unless they say otherwise. An empty dictionary text makes the
// dictionary tool fail for this app.
json browserApp(const std::string& name, const std::string& bundleID, const std::string& dictionary) {
    return json{{"name", name},
                {"bundleIdentifier", bundleID},
                {"path", "/Applications/" + name + ".app"},
                {"urlSchemes", {"http", "https"}},
                {"scriptingDictionary", dictionary}};
}

class BrowserDetectionScene : public testing::Test {
protected:
    BrowserDetectionScene()
        : home(std::filesystem::temp_directory_path() /
               ("norvale-detection-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name())),
          mac(home),
          desktop(mac.desktop()),
          tools(mac.services().tools()),
          detection(registry) {
        mac.install();
    }

    // The body of a destructor runs before any member goes away, so the detection is still whole
    // while the loop drains. The hung calls must be released first, or the loop would have nothing
    // to finish for them.
    ~BrowserDetectionScene() override {
        // No read may outlive the detection it reports to.
        tools.releaseHung();
        loop.runUntilIdle();
        std::filesystem::remove_all(home);
    }

    // A second load adds to the scene instead of replacing it, which the sixty-second test relies
    // on. A failed ASSERT in here returns from load alone, so the calling test carries on with
    // whatever was loaded.
    void load(json apps, json files = json::array()) {
        auto loaded = mac.loadScene(json{{"apps", std::move(apps)}, {"files", std::move(files)}});
        ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
    }

    // Runs one refresh to its end and tells whether it ended.
    bool refresh() {
        // The shared result can be asked afterwards whether it resolved, without blocking on a
        // refresh that never ends.
        auto done = share(detection.refresh());
        loop.runUntilIdle();
        return done.isResolved();
    }

    // Counts runs from the moment they start, so a hung tool is included. Other tools are left out
    // by path.
    std::size_t dictionaryRuns() {
        auto runs = tools.runs();
        return static_cast<std::size_t>(std::count_if(runs.begin(), runs.end(), [](const sim::SimTools::Run& run) {
            return run.path == "/usr/bin/sdef";
        }));
    }

    // Gives the running browsers that have a registry row, in the order they run. A built-in
    // browser shows up before any refresh, while an unknown one appears only once a refresh has
    // registered it.
    std::vector<std::string> runningIDs() {
        std::vector<std::string> ids;
        for (const auto& kind : detection.runningKinds()) ids.push_back(kind.bundleID);
        return ids;
    }

    // Changes a copy of the bundle and adds it again under the same path, which takes the place of
    // the earlier one. The path must belong to a loaded bundle, since the result is dereferenced
    // unchecked.
    void setSdefHangs(const std::string& path, bool hangs) {
        auto bundle = *desktop.bundle(path);
        bundle.sdef.hangs = hangs;
        desktop.addBundle(bundle);
    }

    // The order of these members matters because they are built from top to bottom: the loop comes
    // first and goes last, home precedes the Mac that uses it, the Mac precedes the references
    // into it, and the registry precedes the detection that holds on to it.
    TestLoop loop;
    std::filesystem::path home;
    sim::SimMac mac;
    sim::SimDesktop& desktop;
    sim::SimTools& tools;
    BrowserRegistry registry;
    BrowserDetection detection;
};

TEST_F(BrowserDetectionScene, ANewWebBrowserIsRegisteredWithTheFamilyItsDictionaryImplies) {
    load(json::array({browserApp("Some Browser", "com.example.some", kChromiumLikeDictionary)}),
         json::array({{{"path", "Library/Application Support/Some Browser/Local State"}, {"text", "{}"}}}));
    // The browser is running already, but it is unknown to the registry and nothing has read its
    // dictionary yet.
    EXPECT_TRUE(runningIDs().empty());

    ASSERT_TRUE(refresh());

    // The third field is the data folder, found through the Local State file loaded above; the
    // browsers in the next test have no such file and get none. The family follows from the active
    // tab index.
    BrowserKind expected{"com.example.some", "Some Browser", "Some Browser", Family::chromium, "Some Browser"};
    EXPECT_EQ(registry.kind("com.example.some"), expected);
    EXPECT_EQ(detection.runningKinds(), std::vector<BrowserKind>{expected});
    auto all = registry.all();
    // The catalogue has 38 rows, so the new browser is the 39th and goes to the end.
    ASSERT_EQ(all.size(), 39u);
    EXPECT_EQ(all.back(), expected);
    ASSERT_TRUE(detection.dictionaries().contains("com.example.some"));
    auto dictionary = detection.dictionaries().at("com.example.some");
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_TRUE(dictionary->windowHasActiveTabIndex);
    EXPECT_EQ(dictionary->commands, std::set<std::string>{"close"});
}

TEST_F(BrowserDetectionScene, NewBrowsersAreClassedAndRegisteredInTheOrderTheyRun) {
    load(json::array({browserApp("Leaf", "org.example.leaf", kWebKitLikeDictionary),
                      browserApp("Plain", "org.example.plain", kNoTabsDictionary),
                      browserApp("Quiet", "org.example.quiet", "")}));
    ASSERT_TRUE(refresh());

    auto all = registry.all();
    ASSERT_EQ(all.size(), 41u);
    // Rows 0 to 37 are built in, so the first new browser gets index 38. Leaf is webkit because
    // its window has a current tab.
    EXPECT_EQ(all[38], (BrowserKind{"org.example.leaf", "Leaf", std::nullopt, Family::webkit, "Leaf"}));
    // A dictionary was read here, but it describes no tabs, which leads to the same family as
    // having none.
    EXPECT_EQ(all[39], (BrowserKind{"org.example.plain", "Plain", std::nullopt, Family::windows, "Plain"}));
    // No dictionary at all: the tool fails, and the browser is read through its windows.
    EXPECT_EQ(all[40], (BrowserKind{"org.example.quiet", "Quiet", std::nullopt, Family::windows, "Quiet"}));
    // A tool that fails still counts as an answer: the entry exists and holds an empty optional. A
    // tool that times out leaves no entry, and that is what makes a later refresh try again.
    EXPECT_EQ(detection.dictionaries().at("org.example.quiet"), std::nullopt);
    EXPECT_EQ(runningIDs(), (std::vector<std::string>{"org.example.leaf", "org.example.plain", "org.example.quiet"}));
}

TEST_F(BrowserDetectionScene, ABuiltInBrowserWhoseToolFailsKeepsItsCatalogueFamily) {
    auto chrome = browserApp("Google Chrome", "com.google.Chrome", kChromiumLikeDictionary);
    // The app has a good dictionary, but the exit status decides, so this run yields nothing to
    // parse.
    chrome["sdef"] = {{"exitStatus", 1}, {"standardError", "sdef: error reading the dictionary"}};
    load(json::array({chrome}));
    EXPECT_EQ(runningIDs(), std::vector<std::string>{"com.google.Chrome"});

    ASSERT_TRUE(refresh());

    EXPECT_EQ(detection.dictionaries().at("com.google.Chrome"), std::nullopt);
    EXPECT_EQ(registry.kind("com.google.Chrome"), BrowserRegistry::known()[0]);
    EXPECT_EQ(registry.all().size(), 38u);
    EXPECT_EQ(detection.runningKinds(), std::vector<BrowserKind>{BrowserRegistry::known()[0]});
}

// Safari is deliberately given a Chromium-like dictionary, so its built-in row has to change,
// while the other two rows must come out untouched.
TEST_F(BrowserDetectionScene, BuiltInBrowsersAreSettledByTheirDictionaries) {
    load(json::array({browserApp("Google Chrome", "com.google.Chrome", kChromiumLikeDictionary),
                      browserApp("Safari", "com.apple.Safari", kChromiumLikeDictionary),
                      browserApp("Firefox", "org.mozilla.firefox", kNoTabsDictionary)}));
    ASSERT_TRUE(refresh());

    // The dictionary agrees with the row: nothing registered.
    EXPECT_EQ(registry.kind("com.google.Chrome"), BrowserRegistry::known()[0]);
    // A row without a title name takes the browser's own name along with its new family.
    BrowserKind safari = BrowserRegistry::known()[25];
    safari.family = Family::chromium;
    safari.titleName = "Safari";
    EXPECT_EQ(registry.kind("com.apple.Safari"), safari);
    // The changed row replaces the built-in one at its own index instead of being appended, so the
    // total stays at 38.
    EXPECT_EQ(registry.all()[25], safari);
    // A Firefox-family browser without scriptable tabs stays what the catalogue says.
    EXPECT_EQ(registry.kind("org.mozilla.firefox"), BrowserRegistry::known()[29]);
    EXPECT_EQ(registry.all().size(), 38u);
}

// The first refresh leaves an entry for the browser, and the second one sees it and starts no
// tool.
TEST_F(BrowserDetectionScene, ADictionaryIsReadOncePerRun) {
    load(json::array({browserApp("Some Browser", "com.example.some", kChromiumLikeDictionary)}));
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(refresh());
    EXPECT_EQ(dictionaryRuns(), 1u);
}

// Follows one hung tool through its whole life: the refresh that waits for it, a second refresh
// beside it, the time-out, the late end of the tool and the retry. The second browser answers
// normally and shows that one hung tool holds back neither its reading nor its registration.
TEST_F(BrowserDetectionScene, AHangingToolEndsTheRefreshAtItsTimeOutAndALaterRefreshRetries) {
    auto hanging = browserApp("Some Browser", "com.example.some", kChromiumLikeDictionary);
    hanging["sdef"] = {{"hangs", true}};
    load(json::array({hanging, browserApp("Leaf", "org.example.leaf", kWebKitLikeDictionary)}));

    auto first = share(detection.refresh());
    // Every tool has answered but the hung one, which blocks.
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(tools.hungCalls(), 1);
    EXPECT_FALSE(first.isResolved());

    // Both tools were started at once; a refresh meanwhile starts no second tool beside the hung one, and
    // does not wait for it.
    auto overlapping = share(detection.refresh());
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_TRUE(overlapping.isResolved());
    // One run for each of the two browsers, both from the first refresh. A third would mean that
    // the overlapping refresh had started its own.
    EXPECT_EQ(dictionaryRuns(), 2u);

    // Moves the simulated clock, so no real time passes. The refresh ends without an entry for the
    // hung browser, which therefore stays unregistered and absent from the running kinds.
    loop.advance(BrowserDetection::kDictionaryTimeout);
    EXPECT_TRUE(first.isResolved());
    EXPECT_FALSE(detection.dictionaries().contains("com.example.some"));
    EXPECT_EQ(runningIDs(), std::vector<std::string>{"org.example.leaf"});

    // The tool ends at last; what it prints now comes too late, and the browser stays unsettled.
    tools.releaseHung();
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_FALSE(detection.dictionaries().contains("com.example.some"));

    setSdefHangs("/Applications/Some Browser.app", false);
    ASSERT_TRUE(refresh());
    // Just the unsettled browser is read again, so the count goes from two to three and not to
    // four.
    EXPECT_EQ(dictionaryRuns(), 3u);
    EXPECT_EQ(registry.kind("com.example.some")->family, Family::chromium);
    // The listing follows the order in which the apps run, not the order of registration: Leaf was
    // registered first but was loaded second.
    EXPECT_EQ(runningIDs(), (std::vector<std::string>{"com.example.some", "org.example.leaf"}));
}

// Unlike a hung tool, this one does finish, but only after the time-out has passed. The refresh
// still ends by itself, and Chrome keeps its catalogue row in the meantime.
TEST_F(BrowserDetectionScene, AToolSlowerThanItsTimeOutLeavesTheBrowserUnsettledForTheNextRefresh) {
    auto slow = browserApp("Google Chrome", "com.google.Chrome", kChromiumLikeDictionary);
    slow["sdef"] = {{"delay", 30}};
    load(json::array({slow}));

    ASSERT_TRUE(refresh());
    EXPECT_FALSE(detection.dictionaries().contains("com.google.Chrome"));
    EXPECT_EQ(registry.kind("com.google.Chrome"), BrowserRegistry::known()[0]);

    ASSERT_TRUE(refresh());
    // The first run left no entry behind, so the second refresh starts the tool again.
    EXPECT_EQ(dictionaryRuns(), 2u);
}

// Each app in this scene tries a different rule: duplicates, display names, mixed schemes, refused
// paths, a missing name and a missing identifier. Only three of them should remain.
TEST_F(BrowserDetectionScene, InstalledListsWebBrowsersOnceEach) {
    load(json::array({
        browserApp("Safari", "com.apple.Safari", ""),
        // Two copies: the system lists the one in /Applications first.
        {{"name", "Safari"}, {"bundleIdentifier", "com.apple.Safari"}, {"path", "/Users/ann/Applications/Safari.app"},
         {"urlSchemes", {"http", "https"}}, {"running", false}},
        // A built-in browser is listed even when its URL types name more than web links.
        {{"name", "Google Chrome"}, {"bundleIdentifier", "com.google.Chrome"}, {"displayName", "Chrome Shown"},
         {"urlSchemes", {"http", "https", "file"}}},
        // An unknown app that opens https among other schemes is no browser.
        {{"name", "Mailer"}, {"bundleIdentifier", "com.example.mailer"}, {"urlSchemes", {"https", "mailto"}}},
        {{"name", "Tor Browser"}, {"bundleIdentifier", "org.torproject.torbrowser"},
         {"path", "/Users/ann/Library/Caches/Tor Browser.app"}, {"urlSchemes", {"https"}}},
        {{"name", "Helper"}, {"bundleIdentifier", "com.example.helper"},
         {"path", "/Applications/Google Chrome.app/Contents/Helper.app"}, {"urlSchemes", {"https"}}},
        {{"name", "Node Browser"}, {"bundleIdentifier", "com.example.node"},
         {"path", "/Users/ann/node_modules/x/Node Browser.app"}, {"urlSchemes", {"https"}}},
    }));
    // Added directly to the desktop because it has no name at all. The expected name "Some
    // Browser" comes from the bundle's file name without its extension.
    sim::SimDesktop::Bundle nameless;
    nameless.path = "/Applications/Some Browser.app";
    nameless.info.identifier = "com.example.nameless";
    nameless.info.urlTypes = {URLType{"Web", {"https"}}};
    desktop.addBundle(nameless);
    // Claims https and has an acceptable path, but without an identifier it cannot be listed.
    sim::SimDesktop::Bundle noIdentifier;
    noIdentifier.path = "/Applications/Anonymous.app";
    noIdentifier.info.urlTypes = {URLType{"Web", {"https"}}};
    desktop.addBundle(noIdentifier);

    auto installed = detection.installed();
    std::vector<BrowserDetection::Installed> expected{
        {"com.google.Chrome", "Chrome Shown", "/Applications/Google Chrome.app"},
        {"com.apple.Safari", "Safari", "/Applications/Safari.app"},
        {"com.example.nameless", "Some Browser", "/Applications/Some Browser.app"},
    };
    // Sorts by path so that the comparison doesn't depend on the order in which the system lists
    // the apps.
    std::sort(installed.begin(), installed.end(), [](auto& a, auto& b) { return a.url < b.url; });
    EXPECT_EQ(installed, expected);
}

TEST_F(BrowserDetectionScene, InstalledBrowsersAreKeptForSixtySeconds) {
    load(json::array({browserApp("Safari", "com.apple.Safari", "")}));
    ASSERT_EQ(detection.installed().size(), 1u);

    // Brave joins Safari here, but the list made a moment ago is still the one handed out.
    load(json::array({{{"name", "Brave Browser"}, {"bundleIdentifier", "com.brave.Browser"},
                       {"urlSchemes", {"https"}}, {"running", false}}}));
    loop.advance(59);
    EXPECT_EQ(detection.installed().size(), 1u);
    // Pins the boundary: at 59 seconds the old list of one still stands, and at exactly 60 it is
    // read afresh and holds both browsers.
    loop.advance(1);
    EXPECT_EQ(detection.installed().size(), 2u);
}

// Brave is installed but runs as an accessory, and TextEdit claims no web schemes, so neither may
// appear. Safari and Chrome are both built in, which is why no refresh is needed.
TEST_F(BrowserDetectionScene, RunningAppsAreTheRegularRunningInstalledBrowsers) {
    load(json::array({
        browserApp("Safari", "com.apple.Safari", ""),
        {{"name", "Brave Browser"}, {"bundleIdentifier", "com.brave.Browser"}, {"urlSchemes", {"https"}},
         {"policy", "accessory"}},
        {{"name", "TextEdit"}, {"bundleIdentifier", "com.apple.TextEdit"}},
        browserApp("Google Chrome", "com.google.Chrome", ""),
    }));
    // Starts one more process of a bundle that is already loaded and returns its process id.
    auto runningCopy = [&](const char* bundleID, const char* name, const char* path) {
        sim::SimDesktop::App app;
        app.bundleIdentifier = bundleID;
        app.name = name;
        app.bundlePath = path;
        return desktop.addApp(app);
    };
    int quitting = runningCopy("com.google.Chrome", "Google Chrome", "/Applications/Google Chrome.app");
    int secondCopy = runningCopy("com.apple.Safari", "Safari", "/Applications/Safari.app");
    // The second Chrome process ends before the list is taken, so its process id must be gone
    // while the first Chrome remains.
    desktop.quit(quitting);

    std::vector<std::string> ids;
    std::vector<int> pids;
    for (const auto& app : detection.runningApps()) {
        ids.push_back(app.bundleIdentifier);
        pids.push_back(app.pid);
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "com.apple.Safari"), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "com.google.Chrome"), 1);
    EXPECT_EQ(std::find(pids.begin(), pids.end(), quitting), pids.end());
    EXPECT_NE(std::find(pids.begin(), pids.end(), secondCopy), pids.end());
    // Two Safari processes and one Chrome make three apps.
    EXPECT_EQ(ids.size(), 3u);
    // Copies of one browser give one kind.
    EXPECT_EQ(runningIDs().size(), 2u);
}

}  // namespace
}  // namespace norvale
