/*
 * Checks the list of closed tabs from the choice of tabs to the stored value: which tabs get in,
 * how two reads of a browser show that one has gone, and how entries are recorded, removed,
 * written and read back. The rules for keeping, comparing and decoding are called as static
 * functions, without a store. The other tests use the app's defaults and a clock they move
 * themselves. A store reads the "closedTabs" value when it is made and afterwards works from its
 * own list, so a test sets that value first, and a second store on the same defaults stands for
 * the program's next start.
 */
#include "Model/ClosedTabStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Json.h"
#include "Platform/DesktopFixture.h"
#include "Platform/KeptValues.h"
#include "System/UserDefaults.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using testing::keptValues;

// The five kinds differ in family, which decides whether a missing tab ID means a closed tab: it
// does for chromium and arc, and doesn't for webkit, firefox and windows.
BrowserKind chrome() {
    return {.bundleID = "com.google.Chrome", .name = "Chrome", .dataFolder = "Google/Chrome",
            .family = BrowserKind::Family::chromium, .titleName = "Google Chrome"};
}
BrowserKind arc() { return {.bundleID = "company.thebrowser.Browser", .name = "Arc", .family = BrowserKind::Family::arc}; }
BrowserKind safari() { return {.bundleID = "com.apple.Safari", .name = "Safari", .family = BrowserKind::Family::webkit}; }
BrowserKind firefox() { return {.bundleID = "org.mozilla.firefox", .name = "Firefox", .family = BrowserKind::Family::firefox}; }
BrowserKind windowsOnly() { return {.bundleID = "com.example.Other", .name = "Other", .family = BrowserKind::Family::windows}; }

// Builds a tab with no profile, whose title follows from its ID: "2" gives "Title 2". The ID is
// copied, not moved, because the title still needs it.
BrowserTab tab(BrowserKind kind, std::string tabID, std::string url, std::int64_t windowID = 1) {
    return BrowserTab{.browser = std::move(kind), .windowID = windowID, .tabID = tabID, .index = 1,
                      .title = "Title " + tabID, .url = std::move(url)};
}

// Takes the tab by value and returns the changed copy. An empty directory stands for an Arc space,
// which has a name but no folder.
BrowserTab inProfile(BrowserTab base, std::string directory, std::string name) {
    base.profile = Profile{.browser = base.browser.bundleID, .directory = std::move(directory), .name = std::move(name)};
    return base;
}

std::vector<std::string> urls(const std::vector<ClosedTab>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.url);
    return result;
}

// The store keeps its list as data, not as text. A test that plants a value has to go through
// this, or the value counts as unreadable whatever it says.
PlistValue::Data bytes(std::string_view text) { return PlistValue::Data(text.begin(), text.end()); }

// Looks at the stored value directly, so a test can tell what was saved from what the store merely
// holds in memory.
Json storedJson(DefaultsDomain& defaults) {
    auto data = defaults.data("closedTabs");
    EXPECT_TRUE(data.has_value());
    // ASSERT macros can't be used in a function that returns a value, so the missing case returns
    // by hand. A null Json has size 0, and the caller's own checks then fail too instead of
    // reading through an empty optional.
    if (!data) return Json();
    return *json::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

class ClosedTabStoreTest : public sim::DesktopFixture {
protected:
    // The same domain the stores are given, so tests can plant, read and replace the value behind
    // a store's back.
    DefaultsDomain& defaults() { return UserDefaults::app(); }
};

// Which tabs are kept

struct KeepCase {
    std::string url;
    bool isPrivate;
    bool kept;
};

// Both conditions must hold: an address with an http, https or file scheme, and a window that
// isn't private. The scheme is compared without regard to case, and "example.com/path" fails
// because it has none.
TEST(ClosedTabWorthKeeping, KeepsOnlyWebPagesAndFilesOfOrdinaryWindows) {
    const std::vector<KeepCase> cases = {
        {"https://example.com/a", false, true},
        {"http://example.com/", false, true},
        {"HTTPS://EXAMPLE.COM/", false, true},
        {"file:///Users/me/notes.html", false, true},
        {"https://example.com/a", true, false},
        {"", false, false},
        {"not a url", false, false},
        {"example.com/path", false, false},
        {"chrome://settings", false, false},
        {"about:blank", false, false},
        {"data:text/plain,hello", false, false},
        {"javascript:void(0)", false, false},
    };
    for (const auto& c : cases) {
        auto candidate = tab(chrome(), "1", c.url);
        candidate.isPrivate = c.isPrivate;
        EXPECT_EQ(ClosedTabStore::worthKeeping(candidate), c.kept) << c.url << (c.isPrivate ? " (private)" : "");
    }
}

// Tabs gone between two reads

TEST(ClosedTabVanished, TabsWhoseIdIsNoLongerListedForTheBrowserInEarlierOrder) {
    const std::vector<BrowserTab> before = {tab(chrome(), "1", "https://a.example/"), tab(chrome(), "2", "https://b.example/"),
                                            tab(chrome(), "3", "https://c.example/"), tab(arc(), "2", "https://d.example/")};
    // Tab 2 moved to another window; tabs 1 and 3 were closed. Arc's tabs belong to another read.
    const std::vector<BrowserTab> after = {tab(chrome(), "2", "https://b.example/", 7), tab(chrome(), "9", "https://new.example/")};

    // Chrome's IDs go from 1, 2, 3 to 2, 9, so 1 and 3 are gone. The ID alone decides: tab 2
    // counts as present although its window changed from 1 to 7, and tab 9 has no earlier
    // counterpart to report.
    auto gone = ClosedTabStore::vanished(before, after, chrome());
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0], before[0]);
    EXPECT_EQ(gone[1], before[2]);
}

// The bundle ID and tab ID agree and only titleName differs, yet the tab counts as gone. Both
// reads must therefore carry an identical kind, or open tabs would be taken for closed ones.
TEST(ClosedTabVanished, ComparesTheWholeBrowserKind) {
    auto renamed = chrome();
    renamed.titleName = "Chrome Beta";
    const std::vector<BrowserTab> before = {tab(chrome(), "1", "https://a.example/")};
    const std::vector<BrowserTab> after = {tab(renamed, "1", "https://a.example/")};
    EXPECT_EQ(ClosedTabStore::vanished(before, after, chrome()).size(), 1u);
}

TEST(ClosedTabVanished, BrowsersWithoutLastingTabIdsNeverYieldAny) {
    for (const auto& kind : {safari(), firefox(), windowsOnly()}) {
        const std::vector<BrowserTab> before = {tab(kind, "1", "https://a.example/"), tab(kind, "2", "https://b.example/")};
        EXPECT_TRUE(ClosedTabStore::vanished(before, {}, kind).empty()) << kind.name;
    }
    // The counter-check: with the same empty second read, Arc does yield its tab. So the empty
    // results above come from the browser's family and not from the empty list.
    const std::vector<BrowserTab> arcBefore = {tab(arc(), "1", "https://a.example/")};
    EXPECT_EQ(ClosedTabStore::vanished(arcBefore, {}, arc()).size(), 1u);
}

// The record of one tab

TEST(ClosedTabRecord, TakesTheAddressAsTitleWhenTheTitleIsEmptyAndTheProfileWhenThereIsOne) {
    // A tab closed before its page had a title would otherwise leave a blank entry, so the address
    // takes the title's place. Without a profile both profile fields stay unset, which is not the
    // same as empty text.
    auto untitled = tab(chrome(), "1", "https://example.com/a");
    untitled.title.clear();
    ClosedTab plain(untitled, 1000);
    EXPECT_EQ(plain.title, "https://example.com/a");
    EXPECT_EQ(plain.browser, "com.google.Chrome");
    EXPECT_EQ(plain.profileDirectory, std::nullopt);
    EXPECT_EQ(plain.profileName, std::nullopt);
    EXPECT_EQ(plain.closedAt, 1000);

    ClosedTab profiled(inProfile(tab(chrome(), "1", "https://example.com/a"), "Profile 1", "Work"), 1000);
    EXPECT_EQ(profiled.title, "Title 1");
    EXPECT_EQ(profiled.profileDirectory, "Profile 1");
    EXPECT_EQ(profiled.profileName, "Work");
    EXPECT_NE(profiled.id, plain.id);
}

// Recording

TEST_F(ClosedTabStoreTest, RecordingTheSamePageAgainMovesItToTheFrontWithANewIdAndTime) {
    ClosedTabStore store(defaults());
    store.record(tab(chrome(), "1", "https://a.example/"));
    // A copy, because recording the page again replaces this entry, and its old ID and time are
    // needed for the comparison.
    auto first = store.entries().front();
    loop.advance(5);
    store.record(tab(chrome(), "2", "https://b.example/"));
    store.record(tab(chrome(), "3", "https://a.example/"));

    // Three records give two entries: the second visit to a.example removes the earlier one and
    // goes in at the front.
    EXPECT_EQ(urls(store.entries()), (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
    // The new ID means that a copy of the old entry no longer matches anything in the list.
    EXPECT_NE(store.entries().front().id, first.id);
    EXPECT_EQ(store.entries().front().closedAt, first.closedAt + 5);
}

// A page counts as the same entry when address, browser and profile agree. The folder identifies
// the profile if there is one, otherwise the name does.
TEST_F(ClosedTabStoreTest, ThePageInAnotherProfileOrBrowserIsASeparateEntry) {
    ClosedTabStore store(defaults());
    const std::string page = "https://a.example/";
    store.record(tab(chrome(), "1", page));
    store.record(inProfile(tab(chrome(), "2", page), "Default", "Personal"));
    store.record(inProfile(tab(chrome(), "3", page), "Profile 1", "Work"));
    store.record(inProfile(tab(chrome(), "4", page), "Profile 1", "Work renamed"));  // same folder: same profile
    store.record(tab(arc(), "5", page));
    store.record(inProfile(tab(arc(), "6", page), "", "Space One"));
    store.record(inProfile(tab(arc(), "7", page), "", "Space Two"));  // spaces have no folder: the name tells them apart
    store.record(inProfile(tab(arc(), "8", page), "", "Space One"));

    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    for (const auto& entry : store.entries()) kept.emplace_back(entry.browser, entry.profileName);
    // Eight records leave six entries, newest first: records 8, 7, 5, 4, 2 and 1. Record 4
    // replaced 3 through the shared folder "Profile 1" and brought the new name, and 8 replaced 6
    // through the shared name "Space One".
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                        {"company.thebrowser.Browser", "Space One"},
                        {"company.thebrowser.Browser", "Space Two"},
                        {"company.thebrowser.Browser", std::nullopt},
                        {"com.google.Chrome", "Work renamed"},
                        {"com.google.Chrome", "Personal"},
                        {"com.google.Chrome", std::nullopt},
                    }));
}

TEST_F(ClosedTabStoreTest, TheTwentyFirstPagePushesTheOldestOutOfTheListAndTheStoredValue) {
    ClosedTabStore store(defaults());
    // Page 21 makes the list one too long, so page 1 falls off the back and pages 21 down to 2
    // remain.
    for (int i = 1; i <= 21; ++i) store.record(tab(chrome(), std::to_string(i), "https://example.com/" + std::to_string(i)));

    ASSERT_EQ(store.entries().size(), 20u);
    EXPECT_EQ(store.entries().front().url, "https://example.com/21");
    EXPECT_EQ(store.entries().back().url, "https://example.com/2");
    EXPECT_EQ(storedJson(defaults()).size(), 20u);
}

TEST_F(ClosedTabStoreTest, TabsNotWorthKeepingWriteNothing) {
    ClosedTabStore store(defaults());
    auto hidden = tab(chrome(), "1", "https://a.example/");
    hidden.isPrivate = true;
    store.record(hidden);
    store.record(tab(chrome(), "2", "chrome://newtab/"));
    EXPECT_TRUE(store.entries().empty());
    // The refusal comes before any saving, so the key is still absent; a saved empty list would
    // show up here.
    EXPECT_FALSE(defaults().has("closedTabs"));
}

TEST_F(ClosedTabStoreTest, RecordingAndRemovingAlwaysTellObservers) {
    ClosedTabStore store(defaults());
    store.record(tab(chrome(), "1", "https://a.example/"));
    auto entry = store.entries().front();

    int changes = 0;
    Tracking watching;
    // Reads entries() in the first function so that the list is what gets tracked. It is called
    // afresh before each change, and each change is expected to add one.
    auto watch = [&] { watching = track([&] { (void)store.entries(); }, [&] { ++changes; }); };
    watch();
    // Same address, browser and profile, so the list still has one entry, but under a new ID. That
    // makes the copy in entry out of date.
    store.record(tab(chrome(), "2", "https://a.example/"));  // same page again
    EXPECT_EQ(changes, 1);
    watch();
    // The list stays as it was, yet observers are told. Code that watches the entries can't take a
    // notice as proof that they differ.
    store.remove(entry);  // already replaced: nothing to remove
    EXPECT_EQ(changes, 2);
}

// Removing

TEST_F(ClosedTabStoreTest, RemovingTakesTheEntryWithThatIdAndSaves) {
    ClosedTabStore store(defaults());
    store.record(tab(chrome(), "1", "https://a.example/"));
    store.record(tab(chrome(), "2", "https://b.example/"));
    auto older = store.entries().back();
    // The newest entry is at the front, so the back is a.example. Both the list and the stored
    // value lose it at once, with no separate call to save.
    store.remove(older);
    EXPECT_EQ(urls(store.entries()), std::vector<std::string>{"https://b.example/"});
    EXPECT_EQ(storedJson(defaults()).size(), 1u);
}

TEST_F(ClosedTabStoreTest, RemovingAnEntryAlreadyGoneWritesTheStoredValueAgain) {
    ClosedTabStore store(defaults());
    store.record(tab(chrome(), "1", "https://a.example/"));
    auto entry = store.entries().front();
    store.remove(entry);
    defaults().set("closedTabs", bytes("[{}]"));  // written meanwhile by someone else

    // Nothing matches the ID, but the store still writes its own empty list over the "[{}]"
    // planted above. It doesn't read the value again first, so what others wrote in between is
    // replaced.
    store.remove(entry);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(storedJson(defaults()), Json::array());
}

// The stored value

TEST_F(ClosedTabStoreTest, WritesEachEntryWithItsKeysAndReadsItBackAsItWas) {
    {
        // The inner scope ends this store before the checks, so what follows can come only from
        // the stored value.
        ClosedTabStore store(defaults());
        store.record(tab(chrome(), "1", "https://a.example/"));
        loop.advance(1.5);
        store.record(inProfile(tab(chrome(), "2", "https://b.example/"), "Profile 1", "Work"));
    }
    auto stored = storedJson(defaults());
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), 2u);
    const auto& newest = stored[0];
    EXPECT_EQ(newest["url"], "https://b.example/");
    EXPECT_EQ(newest["title"], "Title 2");
    EXPECT_EQ(newest["browser"], "com.google.Chrome");
    EXPECT_EQ(newest["profileDirectory"], "Profile 1");
    EXPECT_EQ(newest["profileName"], "Work");
    // The time is stored as seconds since the reference date, not on the program's clock. The
    // clock hasn't moved since the second record, so loop.now() is still the time of that entry.
    EXPECT_DOUBLE_EQ(newest["closedAt"].get<double>(), dates::sinceReferenceDate(loop.now()));
    const auto id = newest["id"].get<std::string>();
    // A UUID as text has 32 hex digits and 4 hyphens, 36 characters in all. The search for a to f
    // finds nothing because the store writes the digits in upper case.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
    // The older entry has no profile, and its keys are left out altogether instead of being
    // written as null.
    EXPECT_FALSE(stored[1].contains("profileDirectory"));
    EXPECT_FALSE(stored[1].contains("profileName"));

    ClosedTabStore first(defaults());
    ClosedTabStore again(defaults());
    ASSERT_EQ(again.entries().size(), 2u);
    // Two stores reading the same value agree in every field, IDs included. IDs made up while
    // loading would differ between them.
    EXPECT_EQ(again.entries(), first.entries());
    EXPECT_EQ(again.entries()[0].id.text(), id);
    EXPECT_DOUBLE_EQ(again.entries()[0].closedAt, loop.now());
    EXPECT_EQ(again.entries()[1].profileDirectory, std::nullopt);
}

// One stored text and the number of entries it should give. The number counts only for texts that
// decode; the unreadable ones carry 0 and are checked for having no result.
struct LoadCase {
    std::string name;
    std::string json;
    std::size_t entries;
};

TEST(ClosedTabDecoding, NeedsEveryRequiredKeyAndTakesTheOptionalOnesAsAbsentOrNull) {
    // The members of one entry without braces and without closedAt, so each case below adds its
    // own time, or leaves it out, and closes the object itself.
    const std::string base = R"("id":"0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB","title":"A","url":"https://a.example/","browser":"com.google.Chrome")";
    const std::vector<LoadCase> cases = {
        {"complete", "[{" + base + R"(,"profileDirectory":"Default","profileName":"P","closedAt":1.5}])", 1},
        {"no profile keys", "[{" + base + R"(,"closedAt":700000000}])", 1},
        {"null profile keys", "[{" + base + R"(,"profileDirectory":null,"profileName":null,"closedAt":1}])", 1},
        {"unknown key", "[{" + base + R"(,"closedAt":1,"pinned":true}])", 1},
        {"lower-case id", R"([{"id":"0e3a9c1b-5d2f-4b6a-8c7d-1234567890ab","title":"A","url":"u","browser":"b","closedAt":1}])", 1},
        {"empty list", "[]", 0},
    };
    for (const auto& c : cases) {
        // Decoding checks the form, not the worth: the address "u" is accepted although it would
        // be refused when recording. An empty list is a result with no entries, unlike the missing
        // result of an unreadable text.
        auto entries = ClosedTabStore::decoded(bytes(c.json));
        ASSERT_TRUE(entries.has_value()) << c.name;
        EXPECT_EQ(entries->size(), c.entries) << c.name;
    }

    // One bad member makes the whole value unreadable. Skipping it would give an empty list here,
    // and the store couldn't tell damage from a list with nothing in it.
    const std::vector<LoadCase> unreadable = {
        {"no closedAt", "[{" + base + "}]", 0},
        {"closedAt as text", "[{" + base + R"(,"closedAt":"1"}])", 0},
        {"no id", R"([{"title":"A","url":"u","browser":"b","closedAt":1}])", 0},
        {"id not a UUID", R"([{"id":"x","title":"A","url":"u","browser":"b","closedAt":1}])", 0},
        {"profile name as number", "[{" + base + R"(,"profileName":3,"closedAt":1}])", 0},
        {"not an array", "{" + base + R"(,"closedAt":1})", 0},
        {"not JSON", "closed tabs", 0},
    };
    for (const auto& c : unreadable) EXPECT_FALSE(ClosedTabStore::decoded(bytes(c.json)).has_value()) << c.name;
}

TEST_F(ClosedTabStoreTest, ADecodedEntryHasItsFieldsWithTheTimeOnTheProgramsClock) {
    defaults().set("closedTabs",
                   bytes(R"([{"id":"0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB","title":"A","url":"https://a.example/",)"
                         R"("browser":"com.google.Chrome","profileDirectory":"Default","closedAt":10.25}])"));
    ClosedTabStore store(defaults());
    ASSERT_EQ(store.entries().size(), 1u);
    const auto& entry = store.entries().front();
    EXPECT_EQ(entry.id.text(), "0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB");
    EXPECT_EQ(entry.title, "A");
    EXPECT_EQ(entry.url, "https://a.example/");
    EXPECT_EQ(entry.browser, "com.google.Chrome");
    EXPECT_EQ(entry.profileDirectory, "Default");
    EXPECT_EQ(entry.profileName, std::nullopt);
    // The stored 10.25 counts from the reference date and is moved to the program's clock on
    // loading, the reverse of what writing does.
    EXPECT_DOUBLE_EQ(entry.closedAt, dates::fromReferenceDate(10.25));
}

TEST_F(ClosedTabStoreTest, AStoredListOfMoreThanTwentyLoadsWholeAndTheNextRecordCutsIt) {
    std::vector<ClosedTab> many;
    // Entry 0 goes in first and so counts as the newest, with 24 at the back.
    for (int i = 0; i < 25; ++i) many.emplace_back(tab(chrome(), std::to_string(i), "https://example.com/" + std::to_string(i)), 0);
    defaults().set("closedTabs", *ClosedTabStore::encoded(many));

    ClosedTabStore store(defaults());
    // Loading doesn't apply the limit of 20, so a longer list stays whole until something is
    // recorded.
    EXPECT_EQ(store.entries(), many);
    store.record(tab(chrome(), "new", "https://new.example/"));
    ASSERT_EQ(store.entries().size(), 20u);
    EXPECT_EQ(store.entries().front().url, "https://new.example/");
    // The new page joins 25 others, and the cut to 20 keeps it and the first 19 of them, numbers 0
    // to 18.
    EXPECT_EQ(store.entries().back().url, "https://example.com/18");
}

TEST_F(ClosedTabStoreTest, AnUnreadableStoredValueReadsAsEmptyAndIsPutAsideBeforeItIsReplaced) {
    // Two ways to be unreadable: data whose only entry lacks closedAt, and a value of the wrong
    // type, which fails even though its text would be a valid empty list.
    const std::vector<PlistValue> unreadable = {
        PlistValue(bytes(R"([{"id":"0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB","title":"A","url":"u","browser":"b"}])")),
        PlistValue(std::string("[]")),  // text, not data
    };
    for (std::size_t start = 0; start < unreadable.size(); ++start) {
        const auto& stored = unreadable[start];
        defaults().set("closedTabs", stored);
        ClosedTabStore store(defaults());
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(defaults().value("closedTabs"), stored) << "left alone until the next save";
        // Copies from earlier rounds remain, so the count begins at start: 0 in the first round
        // and 1 in the second.
        EXPECT_EQ(keptValues(defaults(), "closedTabs").size(), start) << "nothing is kept before a save";

        // The first save is the moment the old value would be lost, so the store copies it aside
        // before writing its own.
        store.record(tab(chrome(), "1", "https://a.example/"));
        auto kept = keptValues(defaults(), "closedTabs");
        ASSERT_EQ(kept.size(), start + 1);
        EXPECT_EQ(kept.back().second, stored);
        EXPECT_EQ(storedJson(defaults()).size(), 1u);

        // By now the stored value is the store's own readable list, so a second save has nothing
        // to put aside.
        store.record(tab(chrome(), "2", "https://b.example/"));
        EXPECT_EQ(keptValues(defaults(), "closedTabs").size(), start + 1) << "put aside once";
    }
}

TEST_F(ClosedTabStoreTest, ASecondDamagedStartKeepsBothCopiesAndOnlyTheNewestFiveStay) {
    // Each start finds a list it can't read (one member without "closedAt") and records a page.
    auto damaged = [](int start) {
        return PlistValue(bytes(fmt::format(R"([{{"id":"0E3A9C1B-5D2F-4B6A-8C7D-1234567890AB","title":"{}",)"
                                            R"("url":"https://a.example/","browser":"com.google.Chrome"}}])",
                                            start)));
    };
    for (int start = 1; start <= 7; ++start) {
        defaults().set("closedTabs", damaged(start));
        // The store is a temporary that lives for this one statement: it loads the damaged list,
        // puts it aside, saves and is gone, like one short run of the program.
        ClosedTabStore(defaults()).record(tab(chrome(), "1", "https://a.example/"));
        if (start == 2) {
            auto kept = keptValues(defaults(), "closedTabs");
            ASSERT_EQ(kept.size(), 2u);
            // The copies come oldest first, and the second start hasn't overwritten what the first
            // one kept.
            EXPECT_EQ(kept[0].second, damaged(1));
            EXPECT_EQ(kept[1].second, damaged(2));
        }
    }
    std::vector<PlistValue> kept;
    for (const auto& [key, value] : keptValues(defaults(), "closedTabs")) kept.push_back(value);
    // Seven starts make seven copies, and the limit of five drops the oldest two, 1 and 2.
    EXPECT_EQ(kept, (std::vector<PlistValue>{damaged(3), damaged(4), damaged(5), damaged(6), damaged(7)}));
}

TEST_F(ClosedTabStoreTest, APageTheWriterCantEncodeLeavesTheStoredValueAsItWas) {
    ClosedTabStore store(defaults());
    store.record(tab(chrome(), "1", "https://a.example/"));
    const auto before = defaults().value("closedTabs");

    auto broken = tab(chrome(), "2", "https://b.example/");
    // The byte 0xff can't occur in UTF-8, so the list can't be turned into JSON text as long as
    // this title is in it.
    broken.title = std::string("bad \xff title");
    store.record(broken);
    // The page still joins the list in memory, while the stored value keeps the one entry from
    // before. A failed save neither empties nor shortens what is stored.
    EXPECT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(defaults().value("closedTabs"), before);
}

}  // namespace
}  // namespace norvale
