/*
 * Drives folder grants from the open panel through to the sources and the defaults, with simulated
 * services in place of the system's. A test queues the panel's answer, calls ask, and then
 * compares three places: the grants held in memory, the bookmarks stored under "profileFolders",
 * and the sources' ability to read. The refresh of the tab store runs on the event loop, so its
 * counter is checked after the loop has run. Tests of restore write the defaults directly first,
 * as an earlier run would have left them.
 */
#include "Model/ProfileAccess.h"

#include "Browsers/ChromiumSource.h"
#include "Browsers/FirefoxSource.h"
#include "Browsers/WindowsSource.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/KeptValues.h"
#include "Platform/Sim/SimServices.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"
#include "System/Migration.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

namespace fs = std::filesystem;
using Sources = std::vector<std::shared_ptr<BrowserSource>>;

// The pointer is copied into the coroutine's frame, so it stays usable when the body runs on a
// later turn; the counter itself must outlive the task. A coroutine lambda would reach its
// captures through the lambda object, which may be gone by then.
Task<void> countRefresh(int* refreshes) {
    ++*refreshes;
    co_return;
}

class ProfileAccessTest : public sim::DesktopFixture {
protected:
    // The test's own sources stand for the tab store's.
    ProfileAccess::TabStoreLink link() {
        // The functions read the fixture's lists when they are called, not when the link is made.
        // A test can therefore add sources or set the running ones after the access object exists.
        return ProfileAccess::TabStoreLink{
            .source = [this](const BrowserKind& kind) -> std::shared_ptr<BrowserSource> {
                // The first source with the same bundle id wins. A browser with none, such as
                // Safari with the default list, gives null, which ask has to cope with.
                for (const auto& source : all)
                    if (source->kind().bundleID == kind.bundleID) return source;
                return nullptr;
            },
            .sources = [this] { return all; },
            .runningSources = [this] { return running; },
            .refresh = [this] { return countRefresh(&refreshes); },
        };
    }

    // The lookup is dereferenced unchecked, so this is for catalogue browsers only. A test that
    // needs another browser builds its kind by hand.
    static BrowserKind kind(std::string_view bundleID) { return *BrowserRegistry::shared().kind(bundleID); }
    fs::path supportFolder() const { return home / "Library/Application Support"; }
    // The folder is made on disk along with its missing parents, so a nested name such as
    // "Library/Application Support/Google/Chrome" works too.
    fs::path folder(const std::string& name) const {
        fs::path path = home / name;
        fs::create_directories(path);
        return path;
    }
    void write(const fs::path& file, std::string_view text) {
        // An output stream doesn't create missing folders. Without this step the write would fail
        // silently and the test would see no file.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // An empty profile list is enough: the tests ask whether the list can be read, not how many
    // profiles it holds.
    void writeChromeLocalState() { write(supportFolder() / "Google/Chrome/Local State", R"({"profile":{"info_cache":{}}})"); }
    void writeFirefoxProfiles() {
        write(supportFolder() / "Firefox/profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/a.default\n");
    }

    sim::SimBookmarks& bookmarks() { return mac.services().bookmarks(); }
    sim::SimOpenPanel& panel() { return mac.services().openPanel(); }
    DefaultsDomain& defaults() { return UserDefaults::app(); }

    // Goes through the stored defaults and not through the access object, so it shows what a later
    // run would find. No entry and an entry that doesn't resolve both give an empty result.
    std::optional<fs::path> storedFolder(const std::string& bundleID) {
        auto stored = ProfileAccess::storedBookmarks(defaults().value("profileFolders"));
        if (!stored.contains(bundleID)) return std::nullopt;
        auto resolved = bookmarks().resolve(stored.at(bundleID));
        if (!resolved) return std::nullopt;
        return resolved->path;
    }
    // Replaces the whole dictionary and bypasses the access object, which learns of the entries
    // only when restore is called.
    void store(PlistValue::Dictionary entries) { defaults().set("profileFolders", PlistValue(std::move(entries))); }
    // Making the bookmark must succeed, as the result is dereferenced unchecked; don't call this
    // for a path given to refuseMaking.
    PlistValue::Data bookmarkOf(const fs::path& path) { return *bookmarks().make(path); }
    // Keeps the order in which the access object reports the browsers, and the tests compare that
    // order.
    std::vector<std::string> unreadableIDs() {
        std::vector<std::string> ids;
        for (const auto& unreadable : access.unreadable()) ids.push_back(unreadable.bundleID);
        return ids;
    }

    BrowserKind chrome = kind("com.google.Chrome");
    BrowserKind firefox = kind("org.mozilla.firefox");
    std::shared_ptr<BrowserSource> chromeSource = std::make_shared<ChromiumSource>(chrome);
    std::shared_ptr<BrowserSource> firefoxSource = std::make_shared<FirefoxSource>(firefox);
    Sources all{chromeSource, firefoxSource};
    Sources running;
    int refreshes = 0;
    // Declared last, so the sources, the lists and the counter that its link refers to are built
    // before it and destroyed after it.
    ProfileAccess access{UserDefaults::app(), mac.services().bookmarks(), mac.services().openPanel(),
                         platform::application(), link()};
};

TEST_F(ProfileAccessTest, AskShowsThePanelOnTheDataFolderAndRemembersTheFolderChosen) {
    fs::path chosen = folder("Chosen");
    // The answer must be queued before ask, since the panel is answered within that call.
    panel().chooseNext(chosen);
    access.ask(chrome);

    auto panels = panel().shown();
    ASSERT_EQ(panels.size(), 1u);
    const OpenPanelOptions& shown = panels[0];
    // The folder the panel opens on is only a suggestion. The test chooses another one, and the
    // grant must hold the chosen folder.
    EXPECT_EQ(shown.directory, supportFolder() / "Google/Chrome");
    EXPECT_FALSE(shown.canChooseFiles);
    EXPECT_TRUE(shown.canChooseDirectories);
    EXPECT_FALSE(shown.canCreateDirectories);
    EXPECT_FALSE(shown.allowsMultipleSelection);
    EXPECT_FALSE(shown.showsHiddenFiles);
    EXPECT_EQ(shown.prompt, "Allow");
    EXPECT_EQ(shown.title, "Chrome profiles");
    EXPECT_EQ(shown.message, "Press Allow to let Norvale read Chrome's profile list from this folder. Nothing in it is changed.");

    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{chrome.bundleID, chosen}}));
    EXPECT_EQ(storedFolder(chrome.bundleID), chosen);
    EXPECT_EQ(access.lastError(), std::nullopt);

    // The tab store reads again on a later turn, without the panel's caller waiting for it.
    EXPECT_EQ(refreshes, 0);
    // The refresh is only scheduled by ask; the count goes from 0 to 1 when the loop runs it.
    loop.runUntilIdle();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ProfileAccessTest, GrantingOneFolderMakesEveryFolderBackedSourceReadItsProfilesAgain) {
    desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = chrome.bundleID, .name = chrome.name});
    desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = firefox.bundleID, .name = firefox.name});
    // Firefox is put first on purpose: the unreadable list is expected in the order of the running
    // sources, not in that of the fixture's list.
    running = {firefoxSource, chromeSource};
    // This call also makes both sources try to read and keep the failure, which the next steps
    // depend on.
    EXPECT_EQ(unreadableIDs(), (std::vector<std::string>{firefox.bundleID, chrome.bundleID}));

    // The sources keep what they read for a while, so files that appear now aren't seen yet.
    writeChromeLocalState();
    writeFirefoxProfiles();
    EXPECT_EQ(unreadableIDs().size(), 2u);

    panel().chooseNext(supportFolder() / "Google/Chrome");
    access.ask(chrome);
    // Only Chrome's folder was granted, yet Firefox is readable too. The grant made each of the
    // two sources drop what it had kept, not just the one asked about.
    EXPECT_TRUE(unreadableIDs().empty());
}

TEST_F(ProfileAccessTest, UnreadableListsOnlyFolderBackedSourcesThatFailToRead) {
    writeChromeLocalState();
    BrowserKind viewer{"com.example.viewer", "Viewer", std::nullopt, BrowserKind::Family::windows, std::nullopt};
    // Each source stands for one outcome: the windows source has no profile folder and is passed
    // over, Chrome's file is there to read, and Firefox has no file and is the one listed.
    running = {std::make_shared<WindowsSource>(viewer), chromeSource, firefoxSource};
    EXPECT_EQ(unreadableIDs(), std::vector<std::string>{firefox.bundleID});
}

TEST_F(ProfileAccessTest, CancellingThePanelChangesNothingAndStartsNoRefresh) {
    panel().cancelNext();
    access.ask(chrome);
    // The loop has to run before the count is checked. Otherwise a refresh that was wrongly
    // scheduled would still be waiting, and the count would be 0 anyway.
    loop.runUntilIdle();
    EXPECT_EQ(panel().shown().size(), 1u);
    EXPECT_TRUE(access.granted().empty());
    EXPECT_FALSE(defaults().has("profileFolders"));
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ProfileAccessTest, ABrowserWithoutAFolderBackedSourceOrADataFolderGetsNoPanel) {
    BrowserKind viewer{"com.example.viewer", "Viewer", std::nullopt, BrowserKind::Family::windows, std::nullopt};
    BrowserKind folderless{"com.example.folderless", "Folderless", std::nullopt, BrowserKind::Family::chromium, "Folderless"};
    all.push_back(std::make_shared<WindowsSource>(viewer));
    all.push_back(std::make_shared<ChromiumSource>(folderless));
    // Each browser stops at a different point: the viewer's source isn't folder-backed, the
    // folderless one has a Chromium source but no known data folder, and Safari has no source in
    // the list.
    for (const BrowserKind& browser : {viewer, folderless, kind("com.apple.Safari")}) access.ask(browser);
    EXPECT_TRUE(panel().shown().empty());
}

TEST_F(ProfileAccessTest, ASecondFolderReplacesTheStoredOneAndBothStayOpen) {
    fs::path first = folder("First");
    fs::path second = folder("Second");
    // Queued answers are used in order, so the first ask gets the first folder and the second ask
    // the second.
    panel().chooseNext(first);
    panel().chooseNext(second);
    access.ask(chrome);
    access.ask(chrome);

    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{chrome.bundleID, second}}));
    EXPECT_EQ(storedFolder(chrome.bundleID), second);
    // Replacing a grant doesn't end access to the earlier folder. Each folder has been opened once
    // and neither has been closed.
    EXPECT_EQ(bookmarks().openAccesses(first), 1);
    EXPECT_EQ(bookmarks().openAccesses(second), 1);
}

TEST_F(ProfileAccessTest, ABookmarkThatCantBeMadeKeepsTheGrantForThisRunAndSaysWhy) {
    fs::path unmakeable = folder("Unmakeable");
    // Only the making of the bookmark fails here; access to the folder still starts. That is why
    // the grant counts for this run but can't be stored.
    bookmarks().refuseMaking(unmakeable);
    chromeSource->profiles();  // read once, so the source has something to forget
    writeChromeLocalState();
    panel().chooseNext(unmakeable);
    access.ask(chrome);

    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{chrome.bundleID, unmakeable}}));
    ASSERT_TRUE(access.lastError());
    // Only the beginning is compared, because the rest of the text is the reason given by the
    // bookmark service.
    EXPECT_TRUE(access.lastError()->starts_with("bookmark for " + unmakeable.string() + ": ")) << *access.lastError();
    EXPECT_FALSE(defaults().has("profileFolders"));
    // The sources still read again, and the tab store still refreshes.
    EXPECT_TRUE(chromeSource->folderBacked()->canReadProfiles());
    loop.runUntilIdle();
    EXPECT_EQ(refreshes, 1);

    // The next grant that is remembered clears the failure.
    panel().chooseNext(folder("Fine"));
    // The failure was Chrome's and this grant is Firefox's: there is one last error for all
    // browsers, not one for each.
    access.ask(firefox);
    EXPECT_EQ(access.lastError(), std::nullopt);
}

TEST_F(ProfileAccessTest, AFolderWhoseAccessDoesNotStartIsNotCountedAsGranted) {
    fs::path refused = folder("Refused");
    // The bookmark can still be made for this folder; only starting access is denied. So the entry
    // is stored while the grant isn't counted.
    bookmarks().denyAccess(refused);
    panel().chooseNext(refused);
    access.ask(chrome);
    EXPECT_TRUE(access.granted().empty());
    // The grant itself is remembered: access may start in a later run.
    EXPECT_EQ(storedFolder(chrome.bundleID), refused);
}

TEST_F(ProfileAccessTest, RestoreOpensEveryRememberedGrantThatStillResolvesAndOpens) {
    fs::path chromeFolder = folder("ChromeData");
    fs::path staleFolder = folder("StaleData");
    fs::path gone = folder("Gone");
    fs::path refused = folder("Refused");
    bookmarks().markStale(staleFolder);
    bookmarks().denyAccess(refused);
    // The bytes are kept so that the stored entry can be compared with them after the restore.
    PlistValue::Data staleBookmark = bookmarkOf(staleFolder);
    store({{chrome.bundleID, bookmarkOf(chromeFolder)},
           {firefox.bundleID, staleBookmark},
           {"com.example.gone", bookmarkOf(gone)},
           {"com.example.refused", bookmarkOf(refused)}});
    // The folder is removed only after its bookmark was made. The entry is thus a well-formed
    // bookmark that no longer leads anywhere.
    fs::remove(gone);

    access.restore();
    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{chrome.bundleID, chromeFolder}, {firefox.bundleID, staleFolder}}));
    // Nothing is written back: a stale bookmark is used as it is, one that no longer resolves stays.
    auto stored = ProfileAccess::storedBookmarks(defaults().value("profileFolders"));
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored.at(firefox.bundleID), staleBookmark);
    // The two entries that couldn't be opened are skipped without being reported as an error.
    EXPECT_EQ(access.lastError(), std::nullopt);
    EXPECT_EQ(refreshes, 0);
}

// An empty value means that the default isn't set at all, which differs from a default of the
// wrong type.
struct MalformedCase {
    const char* name;
    std::optional<PlistValue> value;
};

class RestoreOfAMalformedDefault : public ProfileAccessTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(RestoreOfAMalformedDefault, RestoresNothing) {
    if (GetParam().value) {
        PlistValue value = *GetParam().value;
        if (auto* entries = value.dictionary()) entries->emplace(chrome.bundleID, PlistValue(bookmarkOf(folder("ChromeData"))));
        defaults().set("profileFolders", value);
    }
    access.restore();
    EXPECT_TRUE(access.granted().empty());
}

// The case names become the ends of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, RestoreOfAMalformedDefault,
    ::testing::Values(MalformedCase{"Missing", std::nullopt},
                      MalformedCase{"NotADictionary", PlistValue(PlistValue::Array{})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileAccessTest, AnEntryThatIsNoBookmarkIsPassedOverAloneAndKeptAtTheNextGrant) {
    fs::path chromeFolder = folder("ChromeData");
    store({{chrome.bundleID, bookmarkOf(chromeFolder)}, {firefox.bundleID, PlistValue("not a bookmark")}});
    access.restore();
    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{chrome.bundleID, chromeFolder}}));

    // A grant for another browser writes the others back as they were.
    fs::path braveFolder = folder("BraveData");
    // Brave isn't among the fixture's sources, and without a folder-backed source ask would show
    // no panel.
    all.push_back(std::make_shared<ChromiumSource>(kind("com.brave.Browser")));
    panel().chooseNext(braveFolder);
    access.ask(kind("com.brave.Browser"));
    // Read as the raw dictionary: the text entry is no bookmark, so it has to be looked for among
    // the plain values.
    auto stored = defaults().dictionary("profileFolders");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(firefox.bundleID), PlistValue("not a bookmark"));
    EXPECT_EQ(storedFolder(chrome.bundleID), chromeFolder);
    EXPECT_EQ(storedFolder("com.brave.Browser"), braveFolder);
    // The Brave grant added an entry and replaced none, so there was nothing to keep aside.
    EXPECT_TRUE(testing::keptValues(defaults(), "profileFolders").empty());

    // A grant for the browser itself replaces the value, and the value is kept aside first.
    fs::path firefoxFolder = folder("FirefoxData");
    panel().chooseNext(firefoxFolder);
    access.ask(firefox);
    EXPECT_EQ(storedFolder(firefox.bundleID), firefoxFolder);
    auto kept = testing::keptValues(defaults(), "profileFolders");
    ASSERT_EQ(kept.size(), 1u);
    // What is kept aside is a dictionary with just the replaced entry. The entries for Chrome and
    // Brave are still in place and aren't copied.
    EXPECT_EQ(kept.front().second, PlistValue(PlistValue::Dictionary{{firefox.bundleID, PlistValue("not a bookmark")}}));
}

TEST_F(ProfileAccessTest, ObserversHearOfANewGrantOnly) {
    fs::path chosen = folder("Chosen");
    int notices = 0;
    Tracking watching;
    // The change handler calls watch again, so tracking is renewed after each notice and a second
    // change would be counted too. The function refers to itself by reference and must therefore
    // outlive the tracking.
    std::function<void()> watch = [&] { watching = track([&] { access.granted(); }, [&] { ++notices; watch(); }); };
    watch();
    panel().chooseNext(chosen);
    access.ask(chrome);
    EXPECT_EQ(notices, 1);
    // Restoring the same folder stores an equal value.
    access.restore();
    EXPECT_EQ(notices, 1);
}

TEST_F(ProfileAccessTest, AFolderTakenOverFromThePredecessorIsOpenAgainAtStartUp) {
    fs::path chromeFolder = folder("Library/Application Support/Google/Chrome");
    auto predecessor = *mac.services().defaults().suite("com.velmoor.Relayne");
    predecessor->set("profileFolders", PlistValue::Dictionary{{"com.google.Chrome", bookmarkOf(chromeFolder)}});

    // The order matters: the migration has to bring the stored folders into this app's defaults
    // before restore reads them from there.
    Migration::run();
    access.restore();
    EXPECT_EQ(access.granted(), (ProfileAccess::Grants{{"com.google.Chrome", chromeFolder}}));
}

}  // namespace
}  // namespace norvale
