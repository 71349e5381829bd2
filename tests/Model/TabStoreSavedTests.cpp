// The tab store's commands on saved windows, closed tabs and saved tabs, against the simulated Mac with
// stand-in browser sources that record what they are asked to do.

#include "TabStoreFixture.h"

#include "../Browsers/SourceTestSupport.h"
#include "Foundation/Files.h"
#include "Model/ClosedTabStore.h"
#include "Model/SavedWindowStore.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace norvale::testing {
namespace {

using sourcetest::await;

// A stand-in that also opens and closes: it records each request and answers as the test says.
class CommandSource : public ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;

    // One request to open a page. The defaulted comparison lets a test check the whole record,
    // order and count included, in one expectation.
    struct Opened {
        std::string address;
        std::optional<Profile> profile;
        bool operator==(const Opened&) const = default;
    };
    // One request to open a window, with its fields in the order of openWindow's parameters. Tests
    // fill it by position, so a reordered field would silently change what they expect.
    struct OpenedWindow {
        std::vector<std::string> addresses;
        std::optional<Profile> profile;
        std::int64_t activeIndex = 0;
        std::optional<Rect> frame;
        std::optional<std::string> name;
        bool operator==(const OpenedWindow&) const = default;
    };

    // The request is recorded before the answer is given, so a refused one is in the record too.
    // The same answer serves every call until the test sets another.
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override {
        opened.push_back({std::move(address), std::move(profile)});
        co_return openAnswer;
    }
    Task<Result<void>> closeWindow(std::int64_t windowID) override {
        closedWindows.push_back(windowID);
        co_return closeAnswer;
    }
    // Three outcomes can be scripted: a window ID, success without an ID, and a failure. The store
    // treats them differently after the call.
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses, std::optional<Profile> profile,
                                                         std::int64_t activeIndex, std::optional<Rect> frame,
                                                         std::optional<std::string> name) override {
        openedWindows.push_back({std::move(addresses), std::move(profile), activeIndex, frame, std::move(name)});
        co_return openWindowAnswer;
    }
    // Records the tab's full id, which tests compare with id() of the tab they listed.
    Task<Result<void>> activate(BrowserTab tab) override {
        activated.push_back(tab.id());
        co_return Result<void>{};
    }
    // Keeps only the window; the context the store passes is ignored.
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context) override {
        raised.push_back(windowID);
        co_return Result<void>{};
    }
    // Answers from `frames` without a script call. A window the test gave no frame has none, as
    // for a browser that has not seen it.
    std::optional<Rect> lastFrame(std::int64_t windowID) const override {
        auto found = frames.find(windowID);
        if (found == frames.end()) return std::nullopt;
        return found->second;
    }

    std::map<std::int64_t, Rect> frames;
    Result<void> openAnswer{};
    Result<void> closeAnswer{};
    // Succeeds without telling an ID: the result holds an empty optional. A test that wants a link
    // to the new window has to set an ID here.
    Result<std::optional<std::int64_t>> openWindowAnswer = std::optional<std::int64_t>{};
    std::vector<Opened> opened;
    std::vector<std::string> activated;
    std::vector<std::int64_t> raised;
    std::vector<std::int64_t> closedWindows;
    std::vector<OpenedWindow> openedWindows;
};

// Compared by value, so a test can check that exactly this failure came back to the caller.
SourceFailure refusal() { return ScriptRunner::Failure{.number = -10000, .message = "the browser refused"}; }

// The two profiles Chrome lists. Most expectations use Work, the second, so that falling back on
// the first listed one would show. The colours tell a listed profile from one put together from a
// stored folder and name, which has none.
const Profile kDefault{.browser = "com.google.Chrome", .directory = "Default", .name = "Personal", .color = 0xff3366};
const Profile kWork{.browser = "com.google.Chrome", .directory = "Profile 1", .name = "Work", .color = 0x3366ff};

// Runs the store's commands with Chrome and Arc running, and checks what the browsers were asked
// to do. The store makes its sources through makeScripted, which keeps a second, typed handle in
// `commands`; chrome() and arc() reach the records and scripted answers through it.
class TabStoreSaved : public TabStoreFixture {
protected:
    // The order matters: the browsers have to run before runningSources() builds their sources,
    // and chrome() finds nothing until then. The override of makeScripted is in effect here
    // because this class's constructor body is already running, and `commands` is built by then.
    TabStoreSaved() {
        store.connect({.savedWindows = &savedWindows});
        chromePID = run("com.google.Chrome", "Chrome");
        arcPID = run("company.thebrowser.Browser", "Arc");
        store.runningSources();
        chrome().listedProfiles = {kDefault, kWork};
    }

    // The store and `commands` share one object, so an answer set through chrome() is the one the
    // store gets. A source made again for the same browser replaces the entry.
    std::shared_ptr<ScriptedSource> makeScripted(const BrowserKind& kind) override {
        auto source = std::make_shared<CommandSource>(kind);
        commands[kind.bundleID] = source;
        return source;
    }
    // at() throws when the store has not made the source yet, where operator[] would add an empty
    // pointer and hand back a null reference.
    CommandSource& chrome() { return *commands.at("com.google.Chrome"); }
    CommandSource& arc() { return *commands.at("company.thebrowser.Browser"); }

    // Every tab made here is in the Work profile, which is where the stored "Profile 1" in the
    // saved entries comes from.
    BrowserTab chromeTab(std::int64_t windowID, std::string tabID, std::string url, bool active = false) {
        auto tab = chrome().tab(tabID, std::move(url));
        tab.windowID = windowID;
        tab.isActiveInWindow = active;
        tab.profile = kWork;
        return tab;
    }
    // Groups the tabs into windows and takes the first, so the list must not be empty and its tabs
    // should share one window ID.
    BrowserWindow windowOf(std::vector<BrowserTab> tabs) { return BrowserWindow::windows(tabs).front(); }

    // For commands that give no result; those that return one go through await instead.
    void finish(Task<void> task) { sourcetest::finish(loop, std::move(task)); }

    // A closed tab as the list keeps it, recorded from a tab of the browser.
    ClosedTab recordClosed(std::string url, std::optional<Profile> profile, const BrowserKind& kind) {
        // The URL also serves as tab ID and title, so entries with different URLs differ in all
        // three.
        BrowserTab tab{.browser = kind, .windowID = 3, .tabID = url, .index = 1, .title = url, .url = url,
                       .profile = std::move(profile)};
        closedTabs.record(tab);
        // The newest entry is at the front, so this is the one just recorded.
        return closedTabs.entries().front();
    }
    // Only for browsers the catalogue knows: the optional is dereferenced without a check.
    BrowserKind kind(const std::string& bundleID) { return *registry.kind(bundleID); }

    std::map<std::string, std::shared_ptr<CommandSource>> commands;
    SavedWindowStore savedWindows{files::joined(home.string(), "saved-windows.json")};
    int chromePID = 0;
    int arcPID = 0;
};

TEST_F(TabStoreSaved, SavingAPrivateWindowFailsAndStoresNothing) {
    auto tab = chromeTab(4, "secret", "https://secret.example/", true);
    // The flag on the tab is enough to make its window private, and the save is refused before an
    // entry is stored.
    tab.isPrivate = true;
    auto saved = await(loop, store.save(windowOf({tab})));
    ASSERT_FALSE(saved);
    EXPECT_EQ(TabStore::description(saved.error()), "a private window isn't saved");
    EXPECT_TRUE(savedWindows.entries().empty());
}

TEST_F(TabStoreSaved, SavingStoresTheWindowAtItsLastFrameAndLinksItWithoutARead) {
    // Set before the save because the store asks the source for the window's last frame at that
    // moment; the tabs themselves carry no frame.
    chrome().frames[4] = Rect{{40, 60}, {1000, 700}};
    auto window = windowOf({chromeTab(4, "mail", "https://mail.example/", true), chromeTab(4, "docs", "https://docs.example/")});
    int reads = chrome().reads;

    auto saved = await(loop, store.save(window));

    ASSERT_TRUE(saved);
    ASSERT_EQ(savedWindows.entries().size(), 1u);
    const auto& entry = savedWindows.entries()[0];
    EXPECT_EQ(entry.id, saved->id);
    EXPECT_EQ(entry.name, "mail");
    EXPECT_EQ(entry.profileDirectory, "Profile 1");
    EXPECT_EQ(entry.frame, (Rect{{40, 60}, {1000, 700}}));
    EXPECT_EQ(entry.urls(), (std::vector<std::string>{"https://mail.example/", "https://docs.example/"}));
    // The link is the bundle ID and the browser's window ID joined by a bar. The process ID is
    // stored beside it, since the same window ID can turn up again in another run of the browser.
    EXPECT_EQ(entry.linkedWindow, "com.google.Chrome|4");
    EXPECT_EQ(entry.linkedPID, chromePID);
    // The entry handed back already has the link; a copy taken before linking would lack it.
    EXPECT_EQ(saved->linkedWindow, entry.linkedWindow);
    // The window is known to be open, so linking it needs no new listing.
    EXPECT_EQ(chrome().reads, reads);
}

TEST_F(TabStoreSaved, ASavedWindowsFileThatCantBeWrittenFailsTheSaveWithTheStoresFailure) {
    // A plain file at the place of the folder makes the write fail whatever rights the user has.
    // The temporary stream closes at the end of this statement, so the file is there before the
    // store is used.
    std::ofstream(files::joined(home.string(), "blocked")) << "a file where the folder should be";
    SavedWindowStore blocked{files::joined(home.string(), "blocked/saved-windows.json")};
    store.connect({.savedWindows = &blocked});

    auto saved = await(loop, store.save(windowOf({chromeTab(4, "mail", "https://mail.example/", true)})));

    ASSERT_FALSE(saved);
    // The error is a variant, and the store's own kind of failure must arrive in it unchanged.
    EXPECT_TRUE(std::holds_alternative<SavedWindowStore::Failure>(saved.error()));
    // A failed write must not leave the entry in memory, or the list would show a window that is
    // gone after a restart.
    EXPECT_TRUE(blocked.entries().empty());
}

TEST_F(TabStoreSaved, ClosingASavedWindowTakesItsTabsOutAtOnceAndReadsAgain) {
    auto mail = chromeTab(4, "mail", "https://mail.example/", true);
    auto docs = chromeTab(4, "docs", "https://docs.example/");
    auto news = chromeTab(5, "news", "https://news.example/", true);
    chrome().listing = std::vector{mail, docs, news};
    refresh();
    Future<void> answer;
    // Held only after the first refresh, so it is the read following the close that hangs, and the
    // state in between can be checked.
    chrome().held = answer;
    int reads = chrome().reads;

    bool done = false;
    // The window and the source are passed by value because the coroutine goes on after this
    // statement, when the caller's temporaries are gone.
    spawn([](TabStore& store, BrowserWindow window, std::shared_ptr<BrowserSource> source, bool& done) -> Task<void> {
        auto closing = store.closeSaved(std::move(window), std::move(source));
        auto closed = co_await closing;
        done = closed.has_value();
    }(store, windowOf({mail, docs}), store.source(kind("com.google.Chrome")), done));
    loop.runUntilIdle();

    EXPECT_EQ(chrome().closedWindows, std::vector<std::int64_t>{4});
    // The read is still waiting, so the two tabs left because the store removed them itself once
    // the browser had closed window 4.
    EXPECT_EQ(titles(store.tabs()), std::vector<std::string>{"news"});
    EXPECT_EQ(chrome().reads, reads + 1);
    // The browser's listing now agrees with the close, so the waiting read is free to answer.
    chrome().listing = std::vector{news};
    answer.resolve();
    loop.runUntilIdle();
    EXPECT_TRUE(done);
}

TEST_F(TabStoreSaved, ABrowserThatFailsToCloseTheWindowHandsItsFailureBackAndNothingChanges) {
    auto mail = chromeTab(4, "mail", "https://mail.example/", true);
    chrome().listing = std::vector{mail};
    refresh();
    chrome().closeAnswer = std::unexpected(refusal());
    int reads = chrome().reads;

    auto closed = await(loop, store.closeSaved(windowOf({mail}), store.source(kind("com.google.Chrome"))));

    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), TabStore::SavedWindowFailure(refusal()));
    // The tab is removed only after the browser reports success; a refused close leaves the list
    // alone and asks for no read.
    EXPECT_EQ(titles(store.tabs()), std::vector<std::string>{"mail"});
    EXPECT_EQ(chrome().reads, reads);
}

TEST_F(TabStoreSaved, ClosingWithoutASourceNamesTheBrowser) {
    // Without a source there is nobody to ask, so the command must fail with a message before it
    // uses the null pointer.
    auto closed = await(loop, store.closeSaved(windowOf({chromeTab(4, "mail", "https://mail.example/")}), nullptr));
    ASSERT_FALSE(closed);
    EXPECT_EQ(TabStore::description(closed.error()), "no source for Chrome");
}

TEST_F(TabStoreSaved, UpdatingOverwritesTheEntryAndAGoneEntryFails) {
    auto first = await(loop, store.save(windowOf({chromeTab(4, "mail", "https://mail.example/", true)})));
    ASSERT_TRUE(first);
    // A new frame for the same window: updating has to ask the source again and not keep the frame
    // of the first save.
    chrome().frames[4] = Rect{{0, 0}, {640, 480}};
    auto grown = windowOf({chromeTab(4, "mail", "https://mail.example/", true), chromeTab(4, "news", "https://news.example/")});

    ASSERT_TRUE(await(loop, store.update(*first, grown, true)));
    EXPECT_EQ(savedWindows.entries()[0].urls(), (std::vector<std::string>{"https://mail.example/", "https://news.example/"}));
    EXPECT_EQ(savedWindows.entries()[0].frame, (Rect{{0, 0}, {640, 480}}));
    EXPECT_TRUE(savedWindows.undoable());

    savedWindows.remove(*first, false);
    // `*first` is now a copy of an entry the store no longer has. The update fails and does not
    // bring it back as a new entry.
    auto gone = await(loop, store.update(*first, grown, true));
    ASSERT_FALSE(gone);
    EXPECT_EQ(TabStore::description(gone.error()), "that saved window is gone");
}

TEST_F(TabStoreSaved, AClosedTabReopensInTheListedProfileWithItsFolder) {
    auto entry = recordClosed("https://mail.example/", kWork, kind("com.google.Chrome"));
    ASSERT_TRUE(await(loop, store.reopen(entry)));
    // The stored folder "Profile 1" is on Chrome's list, so the browser gets the listed Work
    // profile.
    EXPECT_EQ(chrome().opened, (std::vector<CommandSource::Opened>{{"https://mail.example/", kWork}}));
    EXPECT_TRUE(closedTabs.entries().empty());
}

TEST_F(TabStoreSaved, AClosedTabTheBrowserFailsToOpenComesBackWhereItWas) {
    recordClosed("https://c.example/", std::nullopt, kind("com.google.Chrome"));
    // The pauses give the three entries different times. The list then runs a, b, c, newest first,
    // with b at index 1.
    loop.advance(1);
    auto middle = recordClosed("https://b.example/", std::nullopt, kind("com.google.Chrome"));
    loop.advance(1);
    recordClosed("https://a.example/", std::nullopt, kind("com.google.Chrome"));
    auto before = closedTabs.entries();
    ASSERT_EQ(before[1], middle);
    chrome().openAnswer = std::unexpected(refusal());

    bool removedFirst = false;
    // The callback runs at the first change of the list. If the browser has no open request by
    // then, the entry was taken out before the browser was asked, so it isn't offered while the
    // page is opening.
    Tracking watching = track([&] { closedTabs.entries(); }, [&] { removedFirst = chrome().opened.empty(); });
    auto reopened = await(loop, store.reopen(middle));

    ASSERT_FALSE(reopened);
    EXPECT_EQ(reopened.error(), refusal());
    EXPECT_TRUE(removedFirst);
    // Comparing the whole list shows that b is back between a and c with its old data, and not at
    // the front as a newly closed tab would be.
    EXPECT_EQ(closedTabs.entries(), before);
    // Stored again as well: the next launch still offers it.
    ClosedTabStore relaunched(UserDefaults::app());
    EXPECT_EQ(relaunched.entries(), before);
}

TEST_F(TabStoreSaved, AnArcSpaceIsChosenByTheStoredName) {
    const BrowserKind arcKind = kind("company.thebrowser.Browser");
    // Neither space has a folder, so both look alike by folder. A match on it would pick Personal,
    // the first, and only the name tells them apart.
    arc().listedProfiles = {Profile{.browser = arcKind.bundleID, .name = "Personal"},
                            Profile{.browser = arcKind.bundleID, .name = "Work"}};
    auto entry = recordClosed("https://plan.example/", Profile{.browser = arcKind.bundleID, .name = "Work"}, arcKind);

    ASSERT_TRUE(await(loop, store.reopen(entry)));

    const Profile work{.browser = arcKind.bundleID, .directory = "", .name = "Work", .color = std::nullopt};
    EXPECT_EQ(arc().opened, (std::vector<CommandSource::Opened>{{"https://plan.example/", work}}));
}

TEST_F(TabStoreSaved, AClosedTabOfABrowserTheCatalogueDoesntKnowStaysAndOpensNothing) {
    // Filled in by hand because kind() can't be used for a browser missing from the catalogue.
    ClosedTab entry;
    entry.url = "https://a.example/";
    entry.browser = "com.example.Unknown";
    // An unknown browser is not reported as a failure; the command ends without asking any source.
    ASSERT_TRUE(await(loop, store.reopen(entry)));
    for (const auto& [bundleID, source] : commands) EXPECT_TRUE(source->opened.empty()) << bundleID;
}

TEST_F(TabStoreSaved, ASavedTabOpensInItsWindowsProfileAndAFailureIsDropped) {
    SavedWindow saved;
    saved.browser = "com.google.Chrome";
    saved.profileDirectory = "Profile 1";
    saved.profileName = "Work";
    // The task returns nothing, so this refusal can't reach the caller. The test shows that the
    // command still ends normally and that the page was asked for once, in the window's profile.
    chrome().openAnswer = std::unexpected(refusal());

    finish(store.open(SavedTab{"Docs", "https://docs.example/"}, saved));

    EXPECT_EQ(chrome().opened, (std::vector<CommandSource::Opened>{{"https://docs.example/", kWork}}));
}

// A saved window of Chrome's "Work" profile, last seen at a frame the simulated screen holds.
SavedWindow workWindow() {
    SavedWindow saved;
    saved.name = "Research";
    saved.browser = "com.google.Chrome";
    saved.profileDirectory = "Profile 1";
    saved.profileName = "Work";
    saved.tabs = {{"Paper", "https://paper.example/"}, {"Notes", "https://notes.example/"}};
    // Counted from zero, so the second tab, "Notes", is the one to be in front.
    saved.activeIndex = 1;
    saved.frame = Rect{{100, 100}, {800, 600}};
    return saved;
}

TEST_F(TabStoreSaved, ASavedWindowStillOpenComesForwardInsteadOfOpeningAgain) {
    auto stored = savedWindows.add(workWindow());
    ASSERT_TRUE(stored);
    auto paper = chromeTab(6, "paper", "https://paper.example/", true);
    chrome().listing = std::vector{paper};
    refresh();
    // Linked after the read that lists window 6, so the entry points at a window the store knows
    // to be open.
    savedWindows.link(*stored, "com.google.Chrome|6", chromePID);
    int reads = chrome().reads;

    // No profile is given, so a live link is enough: the window is raised, nothing is opened and
    // no read is made.
    finish(store.reopen(*stored, std::nullopt));

    EXPECT_EQ(chrome().raised, std::vector<std::int64_t>{6});
    EXPECT_TRUE(chrome().openedWindows.empty());
    EXPECT_EQ(chrome().reads, reads);

    // A profile given opens a second window all the same; the read that follows lists it.
    chrome().openWindowAnswer = std::optional<std::int64_t>(9);
    chrome().listing = std::vector{paper, chromeTab(9, "paper again", "https://paper.example/", true)};
    finish(store.reopen(*stored, kDefault));
    ASSERT_EQ(chrome().openedWindows.size(), 1u);
    EXPECT_EQ(chrome().openedWindows[0].profile, kDefault);
    // The link moved from window 6 to 9: an entry has one link, and the window opened last takes
    // it.
    EXPECT_EQ(savedWindows.entries()[0].linkedWindow, "com.google.Chrome|9");
}

TEST_F(TabStoreSaved, ReopeningOpensTheTabsInTheStoredProfileLinksTheNewWindowAndReads) {
    auto stored = savedWindows.add(workWindow());
    ASSERT_TRUE(stored);
    // The link is built from this ID; with the default answer there would be nothing to link to.
    chrome().openWindowAnswer = std::optional<std::int64_t>(9);
    // The read that follows lists the new window, so the link stands.
    chrome().listing = std::vector{chromeTab(9, "paper", "https://paper.example/"), chromeTab(9, "notes", "https://notes.example/", true)};
    int reads = chrome().reads;

    finish(store.reopen(*stored, std::nullopt));

    // Both pages in one request, the Work profile, index 1 as the active tab, the stored frame and
    // the stored name.
    EXPECT_EQ(chrome().openedWindows,
              (std::vector<CommandSource::OpenedWindow>{{{"https://paper.example/", "https://notes.example/"}, kWork, 1,
                                                         Rect{{100, 100}, {800, 600}}, "Research"}}));
    EXPECT_EQ(savedWindows.entries()[0].linkedWindow, "com.google.Chrome|9");
    EXPECT_EQ(savedWindows.entries()[0].linkedPID, chromePID);
    // One read follows the opening, so the new window's tabs get into the list.
    EXPECT_EQ(chrome().reads, reads + 1);
}

TEST_F(TabStoreSaved, AFrameNoScreenHoldsIsLeftToTheBrowser) {
    // Each frame spoils one thing in the good 800 by 600 at (100, 100): a width of 100, a height
    // of 100, and a left edge at -5000, which puts the window off the screen.
    for (Rect frame : {Rect{{100, 100}, {100, 600}}, Rect{{100, 100}, {800, 100}}, Rect{{-5000, 100}, {800, 600}}}) {
        SavedWindow saved = workWindow();
        saved.frame = frame;
        chrome().openedWindows.clear();
        finish(store.reopen(saved, std::nullopt));
        ASSERT_EQ(chrome().openedWindows.size(), 1u);
        // The window still opens, only without a frame, so the browser chooses the place.
        EXPECT_FALSE(chrome().openedWindows[0].frame) << frame.origin.x << " " << frame.size.width;
    }
}

TEST_F(TabStoreSaved, AWindowOpenedWithoutAnIdOrNotAtAllLinksNothingAndReadsNothing) {
    auto stored = savedWindows.add(workWindow());
    ASSERT_TRUE(stored);
    int reads = chrome().reads;

    // Here the answer is success without an ID, and in the second call a failure. Both requests
    // reach the browser, but neither gives a window to link, so no read follows.
    finish(store.reopen(*stored, std::nullopt));
    chrome().openWindowAnswer = std::unexpected(refusal());
    finish(store.reopen(*stored, std::nullopt));

    EXPECT_EQ(chrome().openedWindows.size(), 2u);
    EXPECT_FALSE(savedWindows.entries()[0].linkedWindow);
    EXPECT_EQ(chrome().reads, reads);
}

TEST_F(TabStoreSaved, ASavedArcWindowReopensInTheSpaceItWasSavedFrom) {
    SavedWindow saved = workWindow();
    saved.browser = "company.thebrowser.Browser";
    saved.profileDirectory = "";
    saved.profileName = "Work";
    // The Work space is not on Arc's list. The profile must then be built from the stored name,
    // not replaced by Personal, the only one listed.
    arc().listedProfiles = {Profile{.browser = saved.browser, .name = "Personal"}};

    finish(store.reopen(saved, std::nullopt));

    ASSERT_EQ(arc().openedWindows.size(), 1u);
    EXPECT_EQ(arc().openedWindows[0].profile, (Profile{.browser = saved.browser, .directory = "", .name = "Work"}));
}

// A missing folder and an empty one are different inputs: nullopt means none was stored, while ""
// is what an Arc space has.
Pin tabPin(std::string browser, std::string url, std::optional<std::string> directory, std::optional<std::string> name) {
    return Pin{.id = Uuid::random(),
               .browser = std::move(browser),
               .profileDirectory = std::move(directory),
               .profileName = std::move(name),
               .url = std::move(url),
               .title = "Pinned"};
}

TEST_F(TabStoreSaved, APinWhosePageIsOpenBringsThatTabForwardAfterAFreshEnoughRead) {
    auto plan = chromeTab(6, "plan", "https://plan.example/", true);
    chrome().listing = std::vector{plan};
    refresh();
    int reads = chrome().reads;

    // The list was read at this very moment, younger than kPinReadAge, so the live tab is found
    // without another read and no second copy of the page is opened.
    finish(store.open(tabPin("com.google.Chrome", "https://plan.example/", "Profile 1", "Work")));
    EXPECT_EQ(chrome().activated, std::vector<std::string>{plan.id()});
    EXPECT_EQ(chrome().reads, reads);
    EXPECT_TRUE(chrome().opened.empty());

    // At exactly kPinReadAge the list is too old, so the second open reads once and then activates
    // the tab.
    loop.advance(TabStore::kPinReadAge);
    finish(store.open(tabPin("com.google.Chrome", "https://plan.example/", "Profile 1", "Work")));
    EXPECT_EQ(chrome().reads, reads + 1);
    EXPECT_EQ(chrome().activated.size(), 2u);
}

TEST_F(TabStoreSaved, APinWithoutALiveTabOpensItsPageInItsProfile) {
    // No listing is scripted, so no live tab shows the page and the store falls back on opening
    // it.
    finish(store.open(tabPin("com.google.Chrome", "https://plan.example/", "Profile 1", "Work")));
    EXPECT_EQ(chrome().opened, (std::vector<CommandSource::Opened>{{"https://plan.example/", kWork}}));
}

TEST_F(TabStoreSaved, APinOfAnArcSpaceOpensInTheSpaceOfItsStoredName) {
    const std::string arcID = "company.thebrowser.Browser";
    // Both spaces have no folder; the first listed is not the pinned one.
    arc().listedProfiles = {Profile{.browser = arcID, .name = "Personal"}, Profile{.browser = arcID, .name = "Work"}};

    finish(store.open(tabPin(arcID, "https://plan.example/", "", "Work")));

    EXPECT_EQ(arc().opened,
              (std::vector<CommandSource::Opened>{{"https://plan.example/", Profile{.browser = arcID, .name = "Work"}}}));
}

TEST_F(TabStoreSaved, AWindowPinOpensNoPage) {
    // A window pin has an empty URL of its own; its pages are in `window`. Opening it as a page
    // would send the browser an empty address.
    Pin pin = tabPin("com.google.Chrome", "", std::nullopt, std::nullopt);
    pin.window = PinnedWindow{.appName = "Chrome", .isBrowserWindow = true, .urls = {"https://plan.example/"}};
    finish(store.open(pin));
    EXPECT_TRUE(chrome().opened.empty());
}

// One row of the table: what an entry stored and the profile it leads to. An expected nullopt
// means nothing stored is usable.
struct StoredProfileCase {
    const char* name;
    std::optional<std::string> directory;
    std::optional<std::string> storedName;
    std::optional<Profile> expected;
};

// Apart from TabStoreSaved because storedProfile is static and works on its arguments alone,
// without a store, loop or browsers.
class StoredProfile : public ::testing::TestWithParam<StoredProfileCase> {};

// A listed folder wins, and the listed profile is returned whole: "Profile 1" with "Old name"
// gives kWork, named Work. Otherwise a stored name makes a new profile with the stored folder, or
// an empty one. Without a name there is no profile.
TEST_P(StoredProfile, PicksTheListedFolderElseTheStoredName) {
    const std::vector<Profile> listed{kDefault, kWork};
    const auto& c = GetParam();
    EXPECT_EQ(TabStore::storedProfile("com.google.Chrome", c.directory, c.storedName, listed), c.expected) << c.name;
}

// An empty folder with "Work" gives a profile without colour although Work is listed, so the name
// is not looked up in the list. Tests are named by index because test names can't contain the
// spaces and commas of the labels.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredProfile,
    ::testing::Values(
        StoredProfileCase{"a listed folder", "Profile 1", "Old name", kWork},
        StoredProfileCase{"a folder no longer listed, with a name", "Profile 9", "Gone",
                          Profile{.browser = "com.google.Chrome", .directory = "Profile 9", .name = "Gone"}},
        StoredProfileCase{"an empty folder goes by the name", "", "Work",
                          Profile{.browser = "com.google.Chrome", .directory = "", .name = "Work"}},
        StoredProfileCase{"no folder, a name", std::nullopt, "Work",
                          Profile{.browser = "com.google.Chrome", .directory = "", .name = "Work"}},
        StoredProfileCase{"a folder no longer listed, no name", "Profile 9", std::nullopt, std::nullopt},
        StoredProfileCase{"nothing stored", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace norvale::testing
