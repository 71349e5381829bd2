/*
 * Checks PinStore over one defaults domain: what toggling, removing, moving and committing do to
 * the list in memory, and what reaches the value stored under "pins". Several tests act on store()
 * and then build a second store over the same domain with restarted(), so whatever that one shows
 * has been through encoding and decoding. Others remove the stored value first and look for it
 * afterwards, which tells a write from none. The PinStoreMoved and PinStoreStorage tests call
 * static functions and need neither defaults nor main loop. A wake set in raiseOnWake is settled
 * by commit, while the raise itself waits for the loop.
 */
#include "Model/PinStore.h"

#include "Platform/DesktopFixture.h"
#include "Platform/KeptValues.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using testing::keptValues;

using Family = BrowserKind::Family;

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};

// Tabs built here share windowID, tabID and index, so two of them differ only in address and
// title. A test that sees them pinned apart therefore shows that the store goes by address.
BrowserTab tab(std::string url, std::string title = "Page") {
    return BrowserTab{
        .browser = kChrome, .windowID = 1, .tabID = "1", .index = 1, .title = std::move(title), .url = std::move(url)};
}

// Only the key varies: "app|notes|77" and "app|notes|78" still share pid 412 and windowID 77, so
// the store must tell them apart by key. The pid and missing are set to values other than 0 and
// false so that their reset by a restart can be seen, and y is 20.5 so that a frame cut to whole
// numbers would fail the comparison.
PinnedWindow linkedWindow(std::string key) {
    return PinnedWindow{.key = std::move(key),
                        .pid = 412,
                        .windowID = 77,
                        .browserWindowID = std::nullopt,
                        .appName = "Notes",
                        .isBrowserWindow = false,
                        .urls = {},
                        .frontURL = std::nullopt,
                        .frame = PinnedWindow::Frame{.x = 10, .y = 20.5, .width = 800, .height = 600},
                        .missing = true};
}

class PinStoreTest : public sim::DesktopFixture {
protected:
    DefaultsDomain& defaults() { return UserDefaults::app(); }
    // Built on first use, so a test can put text under "pins" before the store exists. Later calls
    // return the same object, whose list lives on in memory even after the stored value has been
    // removed.
    PinStore& store() {
        if (!made) made = std::make_unique<PinStore>(defaults());
        return *made;
    }
    // The program started again over the same defaults.
    PinStore restarted() { return PinStore(defaults()); }

    // Stores the text as bytes, the form storedText() reads, and does not check it, which is how
    // damaged lists get in.
    void storeText(std::string_view text) {
        defaults().set("pins", PlistValue(PlistValue::Data(text.begin(), text.end())));
    }
    // An empty result means that no data is stored under "pins", which after a removal proves that
    // nothing has been written since.
    std::optional<std::string> storedText() {
        auto data = defaults().data("pins");
        if (!data) return std::nullopt;
        return std::string(data->begin(), data->end());
    }
    // The hosts differ (site0, site1 and so on), so no toggle hits an earlier pin and undoes it.
    // The store's limit of nine still applies.
    void pinTabs(int count) {
        for (int index = 0; index < count; ++index)
            store().toggle(tab("https://site" + std::to_string(index) + ".example/"));
    }
    // Counts the changes observers hear of while `body` runs.
    int changesDuring(const std::function<void()>& body) {
        int heard = 0;
        Tracking scope;
        // A std::function, not auto, because the lambda has to name itself to start the next round
        // of tracking.
        std::function<void()> watch = [&] {
            // The list is read only to register interest in it; its value is dropped.
            scope = track([&] { (void)store().pins(); },
                          [&] {
                              ++heard;
                              // Tracks again from inside the callback, so that counting goes on
                              // after the first change. The new tracking replaces the old one in
                              // scope, which leaves the latest for the cancel below.
                              watch();
                          });
        };
        watch();
        body();
        // Must come before the return: the callbacks hold heard, watch and scope by reference, and
        // a later change would reach locals that no longer exist.
        scope->cancel();
        return heard;
    }

    std::unique_ptr<PinStore> made;
};

// With an empty title the pin takes the tab's address as its title. The profile is flattened into
// a directory and a name on the pin, and both have to survive encoding.
TEST_F(PinStoreTest, PinningATabWithoutTitleKeepsItsAddressAndSurvivesARestart) {
    BrowserTab page = tab("https://a.example/x", "");
    page.profile = Profile{.browser = kChrome.bundleID, .directory = "Profile 2", .name = "Work"};
    store().toggle(page);

    auto reread = restarted();
    ASSERT_EQ(reread.pins().size(), 1u);
    const Pin& pin = reread.pins()[0];
    EXPECT_EQ(pin.title, "https://a.example/x");
    EXPECT_EQ(pin.profileDirectory, "Profile 2");
    EXPECT_EQ(pin.profileName, "Work");
    EXPECT_FALSE(pin.isWindow());
    EXPECT_EQ(reread.pins(), store().pins());
}

// The second address differs by its query, which does not count when looking for an existing pin,
// so the toggle removes instead of adding. The restart shows that an emptied list is written too.
TEST_F(PinStoreTest, TogglingAPinnedTabUnpinsIt) {
    store().toggle(tab("https://a.example/x"));
    store().toggle(tab("https://a.example/x?from=menu"));
    EXPECT_TRUE(store().pins().empty());
    EXPECT_TRUE(restarted().pins().empty());
}

// By the ranks of Pin::match, the address with a trailing slash scores 2 and the other path on the
// same host scores 1. pin() accepts the first and refuses the second, although PinStore::tab
// settles for a host match when it finds nothing better.
TEST_F(PinStoreTest, PinForTabIgnoresAPinThatSharesOnlyTheHost) {
    store().toggle(tab("https://a.example/x"));
    EXPECT_FALSE(store().pin(tab("https://a.example/other")));
    EXPECT_TRUE(store().pin(tab("https://a.example/x/")));
    // So toggling such a tab pins it beside the first.
    store().toggle(tab("https://a.example/other"));
    EXPECT_EQ(store().pins().size(), 2u);
}

// Tabs and windows count towards one limit: 8 tabs and 1 window make 9. A tab beyond that is
// dropped silently, while toggleWindow reports the refusal with false. Its true means that the
// list changed, in either direction, so unpinning the window returns true as well. Removing one
// window and one tab leaves 7.
TEST_F(PinStoreTest, NinePinsRefuseANewOneButStillUnpin) {
    pinTabs(8);
    ASSERT_TRUE(store().toggleWindow(linkedWindow("app|notes|77"), "Shopping list", "com.apple.Notes", std::nullopt));
    ASSERT_EQ(store().pins().size(), 9u);

    store().toggle(tab("https://new.example/"));
    EXPECT_EQ(store().pins().size(), 9u);
    EXPECT_FALSE(store().toggleWindow(linkedWindow("app|notes|78"), "Other", "com.apple.Notes", std::nullopt));
    EXPECT_EQ(store().pins().size(), 9u);

    EXPECT_TRUE(store().toggleWindow(linkedWindow("app|notes|77"), "Shopping list", "com.apple.Notes", std::nullopt));
    store().toggle(tab("https://site0.example/"));
    EXPECT_EQ(store().pins().size(), 7u);
}

// Windows are matched by key alone. With no key there is nothing to match, so a second toggle of
// an equal window adds another pin with its own id instead of removing the first.
TEST_F(PinStoreTest, AWindowWithoutKeyIsAlwaysPinnedAnew) {
    PinnedWindow unlinked = linkedWindow("x");
    unlinked.key.reset();
    EXPECT_TRUE(store().toggleWindow(unlinked, "Notes", "com.apple.Notes", std::nullopt));
    EXPECT_TRUE(store().toggleWindow(unlinked, "Notes", "com.apple.Notes", std::nullopt));
    ASSERT_EQ(store().pins().size(), 2u);
    EXPECT_EQ(store().pins()[0].window, unlinked);
    EXPECT_EQ(store().pins()[0].url, "");
    EXPECT_NE(store().pins()[0].id, store().pins()[1].id);
}

// The two windows complement each other: optional fields such as browserWindowID, frontURL and
// frame are set in one and empty in the other, so both states go through storage.
TEST_F(PinStoreTest, WindowPinsComeBackUnlinkedAfterARestart) {
    Profile work{.browser = kChrome.bundleID, .directory = "Profile 2", .name = "Work"};
    PinnedWindow browserWindow{.key = "window|com.google.Chrome|1815",
                               .pid = 300,
                               .windowID = std::nullopt,
                               .browserWindowID = 1815,
                               .appName = "Chrome",
                               .isBrowserWindow = true,
                               .urls = {"https://a.example/", "https://b.example/"},
                               .frontURL = "https://b.example/",
                               .frame = std::nullopt,
                               .missing = true};
    ASSERT_TRUE(store().toggleWindow(browserWindow, "Research", kChrome.bundleID, work));
    ASSERT_TRUE(
        store().toggleWindow(linkedWindow("app|com.apple.Notes|77"), "Shopping", "com.apple.Notes", std::nullopt));

    auto reread = restarted();
    ASSERT_EQ(reread.pins().size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        const Pin& before = store().pins()[index];
        const Pin& after = reread.pins()[index];
        ASSERT_TRUE(after.window);
        EXPECT_FALSE(after.window->key);
        EXPECT_EQ(after.window->pid, 0);
        EXPECT_FALSE(after.window->missing);
        // Starts from the window as it was and resets just the three fields that a restart clears.
        // Comparing whole structs then catches any other field that gets lost, such as a window
        // number or the frame.
        PinnedWindow expected = *before.window;
        expected.key.reset();
        expected.pid = 0;
        expected.missing = false;
        EXPECT_EQ(*after.window, expected);
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(after.profileDirectory, before.profileDirectory);
    }
    // Without its key a reread window cannot be found by key, though its pin is still listed. The
    // running store keeps its key, so writing the list does not unlink the pins in memory.
    EXPECT_FALSE(reread.pinForWindow("window|com.google.Chrome|1815"));
    EXPECT_TRUE(store().pinForWindow("window|com.google.Chrome|1815"));
}

// The limit of nine holds for adding, not for reading, so a longer stored list is not cut. Slots
// count from 1: index 0 gives 1, index 8 gives 9, and index 9 has none. A pin whose id is not in
// the list has none either.
TEST_F(PinStoreTest, ElevenStoredPinsAreReadWholeWithSlotsForTheFirstNine) {
    std::vector<Pin> eleven;
    for (int index = 0; index < 11; ++index)
        eleven.push_back(Pin{.id = Uuid::random(),
                             .browser = kChrome.bundleID,
                             .url = "https://s" + std::to_string(index) + ".example/",
                             .title = "t"});
    storeText(*PinStore::encoded(eleven));

    ASSERT_EQ(store().pins().size(), 11u);
    EXPECT_EQ(store().slot(eleven[0]), 1);
    EXPECT_EQ(store().slot(eleven[8]), 9);
    EXPECT_FALSE(store().slot(eleven[9]));
    EXPECT_FALSE(store().slot(eleven[10]));
    EXPECT_FALSE(store().slot(Pin{.id = Uuid::random()}));

    store().toggle(tab("https://new.example/"));
    EXPECT_EQ(store().pins().size(), 11u);
    // Two removals bring the list from 11 to 9, which is still full, so both toggles that follow
    // are refused. A new pin fits only when 8 or fewer are left.
    store().remove(eleven[0]);
    store().remove(eleven[1]);
    store().toggle(tab("https://new.example/"));
    EXPECT_EQ(store().pins().size(), 9u);
    store().toggle(tab("https://newer.example/"));
    EXPECT_EQ(store().pins().size(), 9u);
}

// Reading a damaged list changes nothing in defaults; the old bytes are copied to another key only
// when the first write is about to replace them. A user who never changes a pin thus keeps the
// stored value as it was.
TEST_F(PinStoreTest, AnUnreadableStoredListReadsEmptyAndIsKeptAsideBeforeItIsReplaced) {
    // A window object without "missing".
    const std::string damaged =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"com.apple.Notes","url":"","title":"Notes",)"
        R"("window":{"pid":0,"appName":"Notes","isBrowserWindow":false,"urls":[]}}])";
    storeText(damaged);

    EXPECT_TRUE(store().pins().empty());
    EXPECT_EQ(storedText(), damaged);
    EXPECT_TRUE(keptValues(defaults(), "pins").empty());

    // The first write: it sets the damaged text aside and then stores a list that holds just this
    // pin.
    store().toggle(tab("https://a.example/"));
    auto kept = keptValues(defaults(), "pins");
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(kept.front().second.data());
    EXPECT_EQ(std::string(kept.front().second.data()->begin(), kept.front().second.data()->end()), damaged);
    EXPECT_EQ(restarted().pins().size(), 1u);
}

// Each start needs a store of its own, hence restarted() instead of store(), which would hold on
// to the list from its first reading. The second copy must get a different key, or it would
// overwrite the first.
TEST_F(PinStoreTest, ASecondDamagedStartKeepsTheCopyOfTheFirst) {
    const std::string first = R"([{"id":"not a uuid","browser":"b","url":"","title":"First"}])";
    const std::string second = R"([{"id":"also not a uuid","browser":"b","url":"","title":"Second"}])";
    storeText(first);
    restarted().toggle(tab("https://a.example/"));
    storeText(second);
    restarted().toggle(tab("https://b.example/"));

    std::vector<std::string> kept;
    for (const auto& [key, value] : keptValues(defaults(), "pins")) {
        EXPECT_TRUE(key.starts_with("pins.unreadable-")) << key;
        kept.emplace_back(value.data()->begin(), value.data()->end());
    }
    EXPECT_EQ(kept, (std::vector<std::string>{first, second}));
    auto logged = LogStore::shared().entries(0, kBundleIdentifier);
    // Only the start of the message is compared, since the rest of the key is chosen when the copy
    // is made.
    EXPECT_TRUE(std::ranges::any_of(logged, [](const LogEntry& entry) {
        return entry.message.starts_with("Kept the unreadable value of \"pins\" as \"pins.unreadable-");
    }));
}

// A lone 0xE9 byte is not valid UTF-8, so the whole list fails to encode and the write is skipped.
// Memory then holds 2 pins and storage 1, and a restart loses the second.
TEST_F(PinStoreTest, AListThatCannotBeEncodedIsKeptInMemoryAndLeavesTheStoredOneAlone) {
    store().toggle(tab("https://a.example/"));
    auto before = storedText();
    store().toggle(tab("https://b.example/", "caf\xE9"));  // not UTF-8
    EXPECT_EQ(store().pins().size(), 2u);
    EXPECT_EQ(storedText(), before);
    EXPECT_EQ(restarted().pins().size(), 1u);
}

// An unknown id leaves the one pin in place, yet remove still notifies once and writes. In this it
// differs from move and commit, which stay silent when nothing changes.
TEST_F(PinStoreTest, RemoveTellsObserversAndWritesEvenWhenNothingMatched) {
    store().toggle(tab("https://a.example/"));
    defaults().remove("pins");
    EXPECT_EQ(changesDuring([&] { store().remove(Pin{.id = Uuid::random()}); }), 1);
    EXPECT_EQ(store().pins().size(), 1u);
    EXPECT_TRUE(storedText());
}

// The slot is converted to an index by subtracting 1 before use. The offset is a signed 64-bit
// number, so that both of its extremes can be tried.
struct OffsetCase {
    const char* what;
    std::size_t slot;  // from 1
    std::int64_t offset;
    std::vector<std::string> expected;
};

// The pin trades places with the one at the target, and those between stay put. A target outside
// the list is held to its nearest end: slot 2 plus 40 becomes slot 5, so b and e swap and the list
// reads a, e, c, d, b.
TEST_F(PinStoreTest, MovingByAnOffsetSwapsWithTheSlotItPointsTo) {
    const std::vector<OffsetCase> cases = {
        {"down three from slot 1", 1, 3, {"d", "b", "c", "a", "e"}},
        {"up one", 3, -1, {"a", "c", "b", "d", "e"}},
        {"past the end", 2, 40, {"a", "e", "c", "d", "b"}},
        {"past the start", 4, -9, {"d", "b", "c", "a", "e"}},
        {"the largest offset", 1, INT64_MAX, {"e", "b", "c", "d", "a"}},
        {"the smallest offset", 5, INT64_MIN, {"e", "b", "c", "d", "a"}},
    };
    for (const auto& each : cases) {
        PinStore local(defaults());
        for (const char* name : {"a", "b", "c", "d", "e"})
            local.toggle(tab(std::string("https://") + name + ".example/", name));
        local.move(local.pins()[each.slot - 1], each.offset);
        std::vector<std::string> titles;
        for (const auto& pin : local.pins()) titles.push_back(pin.title);
        EXPECT_EQ(titles, each.expected) << each.what;
        EXPECT_EQ(PinStore(defaults()).pins(), local.pins()) << each.what;
        // The cases share one defaults domain, so each has to leave the list empty. Pins left
        // behind would be read by the next store, and its toggles of the same addresses would
        // unpin them. The loop runs over a copy because remove changes the list.
        for (const auto& pin : std::vector<Pin>(local.pins())) local.remove(pin);
    }
}

// Slot 1 moved up by one is held to slot 1, and an unknown id has no slot to start from. Both
// return without writing, so the removed value stays absent.
TEST_F(PinStoreTest, AMoveThatGoesNowhereWritesNothing) {
    store().toggle(tab("https://a.example/"));
    defaults().remove("pins");
    store().move(store().pins()[0], -1);
    store().move(Pin{.id = Uuid::random()}, 1);
    EXPECT_FALSE(storedText());
}

// Positions and target are indexes from 0 into the list as it stood before the drag, not after the
// dragged pins are taken out.
struct DragCase {
    const char* what;
    std::set<std::size_t> positions;
    std::size_t target;
    std::vector<std::string> expected;
};

// With position 0 and target 3, a is taken out and put ahead of d, which was at index 3: b, c, a,
// d, e. A target equal to the list's size, here 5, means the end. Several dragged pins end up side
// by side in list order, even if they were apart before.
TEST(PinStoreMoved, DraggedPinsLandAheadOfTheTargetInTheirOrder) {
    std::vector<Pin> pins;
    for (const char* name : {"a", "b", "c", "d", "e"}) pins.push_back(Pin{.id = Uuid::random(), .title = name});
    const std::vector<DragCase> cases = {
        {"one down", {0}, 3, {"b", "c", "a", "d", "e"}},
        {"one up", {3}, 1, {"a", "d", "b", "c", "e"}},
        {"two to the end", {0, 2}, 5, {"b", "d", "e", "a", "c"}},
        {"two to the front", {1, 4}, 0, {"b", "e", "a", "c", "d"}},
        {"onto itself", {2}, 2, {"a", "b", "c", "d", "e"}},
        {"a target past the end means the end", {1}, 99, {"a", "c", "d", "e", "b"}},
        {"positions past the end are ignored", {1, 7}, 0, {"b", "a", "c", "d", "e"}},
    };
    for (const auto& each : cases) {
        std::vector<std::string> titles;
        for (const auto& pin : PinStore::moved(pins, each.positions, each.target)) titles.push_back(pin.title);
        EXPECT_EQ(titles, each.expected) << each.what;
    }
}

// Committing an equal list neither notifies nor writes, so repeated passes that find nothing new
// cost observers nothing. One changed title is enough for a single notification and a write.
TEST_F(PinStoreTest, CommitWritesOnlyAChangedList) {
    store().toggle(tab("https://a.example/"));
    defaults().remove("pins");
    EXPECT_EQ(changesDuring([&] { store().commit(store().pins(), {}); }), 0);
    EXPECT_FALSE(storedText());

    // This is a copy, so the edit does not reach the store until commit.
    auto changed = store().pins();
    changed[0].title = "Renamed";
    EXPECT_EQ(changesDuring([&] { store().commit(changed, {}); }), 1);
    EXPECT_EQ(restarted().pins(), changed);
}

// The ids given to commit name the pins that have just been linked. When one matches the wake, the
// wake is cleared at once but the raise is left to the main loop, so it cannot run in the middle
// of the commit. It receives the pin from the committed list, with the new title.
TEST_F(PinStoreTest, AWokenPinIsRaisedAfterThePassReturns) {
    ASSERT_TRUE(store().toggleWindow(linkedWindow("app|notes|77"), "Notes", "com.apple.Notes", std::nullopt));
    Pin pin = store().pins()[0];
    std::vector<std::string> raised;
    store().raiseOnWake = PinStore::Wake{
        .id = pin.id, .until = loop.now() + 10, .raise = [&](const Pin& woken) { raised.push_back(woken.title); }};

    auto relinked = store().pins();
    relinked[0].title = "Notes — Groceries";
    store().commit(relinked, {pin.id});
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(store().raiseOnWake);
    loop.runUntilIdle();
    EXPECT_EQ(raised, std::vector<std::string>{"Notes — Groceries"});
}

TEST_F(PinStoreTest, AWakeIsKeptUntilItsPinIsLinkedAndDroppedWhenLate) {
    ASSERT_TRUE(store().toggleWindow(linkedWindow("app|notes|77"), "Notes", "com.apple.Notes", std::nullopt));
    Pin pin = store().pins()[0];
    int raised = 0;
    store().raiseOnWake =
        PinStore::Wake{.id = pin.id, .until = loop.now() + 10, .raise = [&](const Pin&) { ++raised; }};

    // Linking some other pin does not touch the wake. The time limit does not clear it by itself
    // either: 11 past a limit of 10 it is still set, and is only judged when its own pin is
    // linked.
    store().commit(store().pins(), {Uuid::random()});
    loop.advance(11);
    ASSERT_TRUE(store().raiseOnWake);

    // The list is unchanged here, yet the wake is still settled: it is late, so it is cleared
    // without a raise.
    store().commit(store().pins(), {pin.id});
    loop.runUntilIdle();
    EXPECT_FALSE(store().raiseOnWake);
    EXPECT_EQ(raised, 0);
}

// The id counts as linked but the committed list has no such pin, so there is nothing to hand to
// raise. The wake is cleared all the same and cannot fire for a later commit.
TEST_F(PinStoreTest, AWakeForAPinThatIsGoneRaisesNothing) {
    Uuid gone = Uuid::random();
    int raised = 0;
    store().raiseOnWake = PinStore::Wake{.id = gone, .until = loop.now() + 10, .raise = [&](const Pin&) { ++raised; }};
    store().commit({}, {gone});
    loop.runUntilIdle();
    EXPECT_FALSE(store().raiseOnWake);
    EXPECT_EQ(raised, 0);
}

// Optional fields without a value are left out instead of being written as null: profileDirectory
// is set and appears, profileName is not and its key is absent.
TEST(PinStoreStorage, EncodedPinsReadBackWithUpperCaseIdsAndNoNulls) {
    Pin tabPin{.id = Uuid::random(),
               .browser = kChrome.bundleID,
               .profileDirectory = "Default",
               .url = "https://a.example/",
               .title = "A"};
    auto text = PinStore::encoded({tabPin});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("null"), std::string::npos);
    EXPECT_EQ(text->find("profileName"), std::string::npos);
    EXPECT_NE(text->find(tabPin.id.text()), std::string::npos);
    EXPECT_EQ(PinStore::decoded(*text), std::vector<Pin>{tabPin});
}

// A lower-case id is accepted and comes out in upper case. The largest unsigned 32-bit number,
// 4294967295, is a valid windowID. Decoding itself clears the link: key "app|x|1", pid 12 and
// missing true are read but come back as none, 0 and false.
TEST(PinStoreStorage, ReadsKeysInAnyOrderAndIgnoresUnknownOnes) {
    auto read = PinStore::decoded(
        R"([{"title":"Notes","extra":1,"url":"","browser":"com.apple.Notes","id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f",)"
        R"("window":{"missing":true,"urls":[],"isBrowserWindow":false,"appName":"Notes","pid":12,"key":"app|x|1","windowID":4294967295,)"
        R"("frame":{"height":600,"width":800.5,"y":-20,"x":0}}}])");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const Pin& pin = (*read)[0];
    EXPECT_EQ(pin.id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(pin.window);
    EXPECT_EQ(pin.window->windowID, 4294967295u);
    EXPECT_EQ(pin.window->frame, (PinnedWindow::Frame{.x = 0, .y = -20, .width = 800.5, .height = 600}));
    EXPECT_FALSE(pin.window->key);
    EXPECT_EQ(pin.window->pid, 0);
    EXPECT_FALSE(pin.window->missing);
}

// One bad part rejects the whole list, so the store never works with, or writes back, a list that
// has silently lost pins. Fields are checked even if their value is then dropped: a pid becomes 0
// after reading, yet 2147483648, one above the signed 32-bit maximum, makes the list unreadable.
TEST(PinStoreStorage, AnyBadPartMakesTheWholeListUnreadable) {
    const std::string good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t"})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no JSON", "pins"},
        {"not an array", good},
        {"an element that is no object", "[" + good + ",1]"},
        {"no id", R"([{"browser":"b","url":"u","title":"t"}])"},
        {"an id that is no UUID", R"([{"id":"1","browser":"b","url":"u","title":"t"}])"},
        {"a required key that is null",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":null,"url":"u","title":"t"}])"},
        {"an optional key of another type",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t","profileName":3}])"},
        {"a pid out of range",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t",)"
         R"("window":{"pid":2147483648,"appName":"a","isBrowserWindow":false,"urls":[],"missing":false}}])"},
        {"a negative window number",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t",)"
         R"("window":{"pid":1,"windowID":-1,"appName":"a","isBrowserWindow":false,"urls":[],"missing":false}}])"},
        {"a frame without height",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t",)"
         R"("window":{"pid":1,"appName":"a","isBrowserWindow":false,"urls":[],"missing":false,"frame":{"x":0,"y":0,"width":1}}}])"},
        {"an address that is no string",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","browser":"b","url":"u","title":"t",)"
         R"("window":{"pid":1,"appName":"a","isBrowserWindow":false,"urls":[1],"missing":false}}])"},
    };
    // Shows that the common fields are readable by themselves, so a failure below comes from the
    // damage each case adds.
    ASSERT_TRUE(PinStore::decoded("[" + good + "]"));
    for (const auto& [what, text] : cases) EXPECT_FALSE(PinStore::decoded(text)) << what;
}

}  // namespace
}  // namespace norvale
