/*
 * Checks how installed apps are named, found by typed words, scanned from folders and kept in a
 * store. The free helpers feed hand-made lists to the static functions, while the scan tests put
 * bundles on a simulated desktop and read them back through InstalledApps::scan. The store tests
 * replace the scanner with one that waits at a gate, so that a test decides when a background scan
 * finishes. A result reaches the store when the test runs its loop, which is why the assertions
 * follow runUntilIdle.
 */
#include "Model/InstalledApps.h"

#include "Foundation/Files.h"
#include "Platform/DesktopFixture.h"
#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace norvale {
namespace {

// The order matters because name is moved from. The words are taken first, and the braced list is
// evaluated from left to right, so the path is built before the name moves out.
InstalledApp app(std::string name, std::optional<std::string> bundleID = std::nullopt) {
    auto words = InstalledApps::words(name);
    return InstalledApp{"/Applications/" + name + ".app", std::move(bundleID), std::move(name), std::move(words)};
}

std::vector<std::string> names(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> list;
    for (const auto& app : apps) list.push_back(app.name);
    return list;
}

TEST(InstalledApp, IdIsTheBundleIdentifierElseThePath) {
    EXPECT_EQ(app("Mixer", "com.example.mixer").id(), "com.example.mixer");
    EXPECT_EQ(app("Mixer").id(), "/Applications/Mixer.app");
}

// The suffix is matched with its exact case and removed once, so "Mixer.app.app" keeps one ".app"
// and "Mixer.APP" is unchanged.
TEST(InstalledApps, AppNameDropsOnlyATrailingDotApp) {
    struct Case {
        std::string shown;
        std::string name;
    } cases[] = {
        {"Sound Mixer Pro.app", "Sound Mixer Pro"},
        {"Sound Mixer Pro", "Sound Mixer Pro"},
        {"app.application", "app.application"},
        {"Mixer.app.app", "Mixer.app"},
        {"Mixer.APP", "Mixer.APP"},
    };
    for (const auto& c : cases) EXPECT_EQ(InstalledApps::appName(c.shown), c.name) << c.shown;
}

TEST(InstalledApps, WordsAreFoldedAndSplitAtEverythingButLettersAndNumbers) {
    struct Case {
        std::string name;
        std::vector<std::string> words;
    } cases[] = {
        {"Sound Mixer Pro", {"sound", "mixer", "pro"}},
        {"Café Crème", {"cafe", "creme"}},
        {"ＦＵＬＬ Width", {"full", "width"}},
        {"X-Ray 2.0 (Beta)", {"x", "ray", "2", "0", "beta"}},
        {"Straße", {"strasse"}},
        {"  --  ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InstalledApps::words(c.name), c.words) << c.name;
}

// Each query word has to begin some app word, in whatever order they are typed. "ixer" fails
// because it sits inside "mixer", and an empty query matches nothing instead of everything.
TEST(InstalledApps, MatchesNeedEveryQueryWordToBeginAnAppWord) {
    std::vector<InstalledApp> apps{app("Sound Mixer Pro", "com.example.mixer")};
    struct Case {
        std::vector<std::string> query;
        bool matches;
    } cases[] = {
        {{"mix", "so"}, true},
        {{"so", "mix"}, true},
        {{"pro", "s"}, true},    // only the first word needs two characters
        {{"mi", "mix"}, true},   // two query words may begin the same app word
        {{"s"}, false},
        {{"ixer"}, false},
        {{"mix", "x"}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstalledApps::matches(c.query, apps, {}, std::nullopt).size(), c.matches ? 1U : 0U)
            << ::testing::PrintToString(c.query);
}

// Running apps are given by identifier, so "Notebook", which has none, cannot be recognised as
// running and stays. Its eight letters put it behind the six of "Notary".
TEST(InstalledApps, MatchesLeaveOutRunningAppsButNeverAnAppWithoutIdentifier) {
    std::vector<InstalledApp> apps{app("Notes", "com.example.notes"), app("Notebook"),
                                   app("Notary", "com.example.notary")};
    auto found = InstalledApps::matches({"no"}, apps, {"com.example.notes", "com.example.other"}, std::nullopt);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Notary", "Notebook"}));
}

// The lengths are 4 for "Maps" and "Mark", 6 for "Mapper" and 9 for the other two. The limit has
// to be applied after sorting: cutting the list to three first would keep "Map Maker" and lose
// "Mark".
TEST(InstalledApps, MatchesKeepTheShortestNamesWithTiesInNameOrder) {
    std::vector<InstalledApp> apps{app("Map Maker"), app("Maps"), app("Mail Tool"), app("Mapper"), app("Mark")};
    auto found = InstalledApps::matches({"ma"}, apps, {}, 3);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Maps", "Mark", "Mapper"}));

    auto all = InstalledApps::matches({"ma"}, apps, {}, std::nullopt);
    EXPECT_EQ(names(all), (std::vector<std::string>{"Maps", "Mark", "Mapper", "Mail Tool", "Map Maker"}));
}

TEST(InstalledApps, MatchesCountCharactersNotBytesAndKeepListOrderForEqualNames) {
    // Eight characters in nine bytes, against nine in nine.
    auto first = app("Éditeurs", "com.example.first");
    // Counted in bytes, both names would be nine long and tie, and "Edit Text" could come first.
    // The two equal names differ in their identifiers, which shows that their list order is kept.
    auto second = app("Éditeurs", "com.example.second");
    std::vector<InstalledApp> apps{app("Edit Text"), first, second};
    auto found = InstalledApps::matches({"ed"}, apps, {}, std::nullopt);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], second);
    EXPECT_EQ(found[2].name, "Edit Text");
}

class InstalledAppsScan : public sim::DesktopFixture {
protected:
    void install(std::string path, std::optional<std::string> bundleID) {
        sim::SimDesktop::Bundle bundle;
        bundle.path = std::move(path);
        bundle.info.identifier = std::move(bundleID);
        desktop().addBundle(std::move(bundle));
    }

    // The simulated Mac carries the program's own bundle in "/Applications".
    std::string own() { return mac.services().systemInfo().bundleIdentifier(); }

    std::string homeApps() const { return files::joined(home.string(), "Applications"); }

    // The url field holds a plain file path here, so it compares directly with the installed
    // paths.
    static std::vector<std::string> paths(const std::vector<InstalledApp>& apps) {
        std::vector<std::string> list;
        for (const auto& app : apps) list.push_back(app.url);
        return list;
    }
};

// The order is part of the contract: when an app is found twice, the copy from the earlier folder
// is the one that is kept.
TEST_F(InstalledAppsScan, FoldersAreTheSystemOnesThenTheHomeFolders) {
    EXPECT_EQ(InstalledApps::folders(),
              (std::vector<std::string>{"/Applications", "/Applications/Utilities", "/System/Applications",
                                        "/System/Applications/Utilities", homeApps()}));
}

// Left out are Puzzle, which lies two folders down, the names and the folder that begin with a
// dot, and the app under "/Library", which is not a scanned folder. Utilities is both a subfolder
// of "/Applications" and a folder of its own, so its app must not appear twice.
TEST_F(InstalledAppsScan, ListsAppsByFolderThenNameWithSubfoldersOneLevelDeep) {
    install("/Applications/alpha.app", "com.example.alpha");
    install("/Applications/Zed.app", "com.example.zed");
    install("/Applications/Games/Chess.app", "com.example.chess");
    install("/Applications/Games/Extras/Puzzle.app", "com.example.puzzle");
    install("/Applications/Utilities/Disk Tool.app", "com.example.disk");
    install("/Applications/.Hidden.app", "com.example.hidden");
    install("/Applications/Games/.Secret.app", "com.example.secret");
    install("/Applications/.Tools/Wrench.app", "com.example.wrench");
    install("/System/Applications/Mail.app", "com.example.mail");
    install(homeApps() + "/Mine.app", "com.example.mine");
    install("/Library/Elsewhere.app", "com.example.elsewhere");

    auto apps = InstalledApps::scan(InstalledApps::folders(), own());
    EXPECT_EQ(paths(apps), (std::vector<std::string>{
                               "/Applications/Games/Chess.app",  // a subfolder's apps at the subfolder's place
                               "/Applications/Zed.app",          // capitals sort ahead of small letters
                               "/Applications/alpha.app",
                               "/Applications/Utilities/Disk Tool.app",  // once, in its own folder's turn
                               "/System/Applications/Mail.app",
                               homeApps() + "/Mine.app",
                           }));
    ASSERT_FALSE(apps.empty());
    EXPECT_EQ(apps[0], (InstalledApp{"/Applications/Games/Chess.app", "com.example.chess", "Chess", {"chess"}}));
}

// The program is recognised by its identifier, so a copy with another name in another folder is
// left out too. Of the two mixers the one in "/Applications" stays, because the home folder is
// scanned last.
TEST_F(InstalledAppsScan, LeavesOutTheProgramAndLaterCopiesOfAnApp) {
    install(homeApps() + "/Norvale Beta.app", own());
    install("/Applications/Sound Mixer Pro.app", "com.example.mixer");
    install(homeApps() + "/Sound Mixer Copy.app", "com.example.mixer");

    auto apps = InstalledApps::scan(InstalledApps::folders(), own());
    EXPECT_EQ(paths(apps), (std::vector<std::string>{"/Applications/Sound Mixer Pro.app"}));
    ASSERT_EQ(apps.size(), 1U);
    EXPECT_EQ(apps[0].words, (std::vector<std::string>{"sound", "mixer", "pro"}));
}

// Two missing identifiers compare equal, so a check for copies on the identifier alone would drop
// the second bundle. Both must stay, each told apart by its path.
TEST_F(InstalledAppsScan, ListsBundlesWithoutIdentifierUnderTheirPath) {
    install("/Applications/Broken.app", std::nullopt);
    install("/Applications/Unsigned.app", std::nullopt);

    auto apps = InstalledApps::scan(InstalledApps::folders(), own());
    ASSERT_EQ(apps.size(), 2U);
    EXPECT_EQ(apps[0].bundleID, std::nullopt);
    EXPECT_EQ(apps[0].id(), "/Applications/Broken.app");
    EXPECT_EQ(apps[1].id(), "/Applications/Unsigned.app");
}

TEST_F(InstalledAppsScan, FoldersThatCannotBeListedAreSkipped) {
    install("/Applications/Notes.app", "com.example.notes");
    // The folder that works comes last, so this also shows that the ones before it do not end the
    // scan.
    auto apps = InstalledApps::scan({"/Missing", "/Applications/Notes.app/Contents", "/Applications"}, own());
    EXPECT_EQ(paths(apps), (std::vector<std::string>{"/Applications/Notes.app"}));
}

class InstalledAppsStore : public InstalledAppsScan {
protected:
    // A scan that waits until the test lets it answer, and remembers what it was asked.
    struct HeldScan {
        std::promise<void> gate;
        // Made from gate, which therefore has to be declared first. It is shared because several
        // scans may wait on it, and once the gate is set it stays open for later scans. A promise
        // can be set only once.
        std::shared_future<void> opened = gate.get_future().share();
        std::mutex mutex;
        std::vector<std::optional<std::string>> owns;
        std::vector<InstalledApp> result;
    };

    // The scanner holds its own reference to the HeldScan, so a scan that is still waiting keeps
    // it alive after the store is gone.
    InstalledApps::Scanner held(std::shared_ptr<HeldScan> scan) {
        return [scan](const std::vector<std::string>&, const std::optional<std::string>& own) {
            // Waits before locking, so a held scan does not block a test that wants the mutex.
            scan->opened.wait();
            std::lock_guard lock(scan->mutex);
            scan->owns.push_back(own);
            return scan->result;
        };
    }
};

TEST_F(InstalledAppsStore, StartScansInTheBackgroundAndAppliesTheResult) {
    install("/Applications/Sound Mixer Pro.app", "com.example.mixer");
    InstalledApps store;

    store.start();
    // Both hold before the loop has run, since the scan's result is applied by the loop and not by
    // start() itself.
    EXPECT_TRUE(store.reading());
    EXPECT_TRUE(store.apps().empty());
    ASSERT_TRUE(loop.runUntilIdle());

    EXPECT_FALSE(store.reading());
    EXPECT_EQ(store.readAt(), loop.now());
    EXPECT_EQ(names(store.apps()), (std::vector<std::string>{"Sound Mixer Pro"}));
}

TEST_F(InstalledAppsStore, ARequestDuringAScanIsDropped) {
    auto scan = std::make_shared<HeldScan>();
    scan->result = {app("Notes", "com.example.notes")};
    InstalledApps store(held(scan));

    // The closed gate guarantees that the first scan is still under way when the next two requests
    // arrive. They are dropped, not queued, so only one entry turns up in owns.
    store.start();
    store.refresh();
    store.start();
    scan->gate.set_value();
    ASSERT_TRUE(loop.runUntilIdle());

    EXPECT_EQ(scan->owns, (std::vector<std::optional<std::string>>{own()}));
    EXPECT_EQ(names(store.apps()), (std::vector<std::string>{"Notes"}));
    EXPECT_FALSE(store.reading());

    // Once the first scan has been applied, a new request is accepted again. The gate is already
    // open, so this scan does not wait.
    store.refresh();
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(scan->owns.size(), 2U);
}

TEST_F(InstalledAppsStore, AScanThatOutlivesItsStoreAppliesNothing) {
    auto scan = std::make_shared<HeldScan>();
    scan->result = {app("Notes", "com.example.notes")};
    {
        // The store is destroyed while its scan still waits. Its destructor must not wait for the
        // scan, because the gate opens only after this block and the test would hang.
        InstalledApps store(held(scan));
        store.start();
    }
    scan->gate.set_value();
    EXPECT_TRUE(loop.runUntilIdle());
}

TEST_F(InstalledAppsStore, AnUnchangedListIsNotAnnouncedButItsTimeMovesOn) {
    auto scan = std::make_shared<HeldScan>();
    scan->gate.set_value();
    scan->result = {app("Notes", "com.example.notes")};
    InstalledApps store(held(scan));
    store.start();
    ASSERT_TRUE(loop.runUntilIdle());

    bool announced = false;
    Tracking watching;
    // Reading apps() in the first function is what gets watched, and the second runs when that
    // list changes. The result is kept in watching so that the watch lasts beyond the call.
    auto watch = [&] { watching = track([&] { (void)store.apps(); }, [&] { announced = true; }); };
    watch();
    // Moves the clock on so that the refresh has a time different from the first scan's, which the
    // check of readAt needs.
    loop.advance(400);
    store.refresh();
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_FALSE(announced);
    EXPECT_EQ(store.readAt(), loop.now());

    {
        // The scanner reads result on its own thread under this mutex, so the test takes it too
        // before changing the list.
        std::lock_guard lock(scan->mutex);
        scan->result.push_back(app("Notebook"));
    }
    // The watch is still in place, since the unchanged refresh did not set it off, so it does not
    // have to be set again.
    store.refresh();
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_TRUE(announced);
    EXPECT_EQ(names(store.apps()), (std::vector<std::string>{"Notes", "Notebook"}));
}

TEST_F(InstalledAppsStore, IconsAreFetchedOncePerApp) {
    sim::SimDesktop::Bundle bundle;
    bundle.path = "/Applications/Notes.app";
    bundle.icon = Image{1, 1, {0xff0000ffU}, "first"};
    desktop().addBundle(bundle);
    auto notes = InstalledApp{bundle.path, std::nullopt, "Notes", {"notes"}};
    InstalledApps store;

    EXPECT_EQ(store.icon(notes).name, "first");
    bundle.icon = Image{1, 1, {0xff00ff00U}, "second"};
    // Replaces the bundle's icon under the same path. The store still answers with the first one,
    // while the workspace asked directly gives the second, which shows that the desktop did change
    // and the store kept its copy.
    desktop().addBundle(bundle);
    EXPECT_EQ(store.icon(notes).name, "first");
    EXPECT_EQ(platform::workspace().icon(notes.url).name, "second");
}

}  // namespace
}  // namespace norvale
