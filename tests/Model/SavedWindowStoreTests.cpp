/*
 * Drives a SavedWindowStore through adding, renaming, deleting, updating, linking and pruning, and
 * checks its entries in memory and what reaches the file. Tests keep the SavedWindow that add
 * returned and hand that copy back later; the store matches it to its own entry by id, so the copy
 * may be out of date. A second store over the same file shows what was written. The undo tests
 * move the virtual clock, because an undo record lasts ten seconds.
 */
#include "Model/SavedWindowStore.h"

#include "Runtime/Observed.h"
#include "SavedWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale::testing {
namespace {

using Store = SavedWindowStore;

class SavedWindowStoreTest : public SavedWindowTest {
protected:
    // Adds in order, so the last name given ends up first.
    std::vector<SavedWindow> addAll(Store& store, std::vector<std::string> list) const {
        std::vector<SavedWindow> added;
        // The dereference takes it for granted that add succeeded. The copies are in the order
        // given, the reverse of entries(): after adding D, C, B, A, added[1] is C, which stands at
        // index 2 of A B C D.
        for (auto& name : list) added.push_back(*store.add(savedNamed(name)));
        return added;
    }
};

// A taken name gets a number counted from 2 and appended to the whole name, so a second "Work 2"
// becomes "Work 2 2" and not "Work 3". Names are compared exactly: "work" and "Work " with a
// trailing space are both free while "Work" is taken.
TEST_F(SavedWindowStoreTest, AddGivesTakenNamesTheNextFreeNumber) {
    struct Case {
        std::vector<std::string> existing;
        std::string added;
        std::string stored;
    } cases[] = {
        {{}, "Work", "Work"},
        {{"Work"}, "Work", "Work 2"},
        {{"Work", "Work 2"}, "Work", "Work 3"},
        {{"Work 2"}, "Work 2", "Work 2 2"},
        {{"Work"}, "work", "work"},
        {{"Work"}, "Work ", "Work "},
    };
    for (const auto& c : cases) {
        // The cases share one home. Without this, the new store would read the entries of the case
        // before, and their names would count as taken.
        std::filesystem::remove(file);
        auto store = makeStore();
        addAll(*store, c.existing);
        auto stored = store->add(savedNamed(c.added));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, c.stored) << c.added;
        EXPECT_EQ(store->entries().front(), *stored);
    }
}

TEST_F(SavedWindowStoreTest, AddPutsTheNewestFirstAndWritesTheFile) {
    auto store = makeStore();
    addAll(*store, {"A", "B"});
    EXPECT_EQ(names(*store), (std::vector<std::string>{"B", "A"}));
    // The second store knows only the file, so this fails if add changes the list in memory alone.
    EXPECT_EQ(names(*makeStore()), (std::vector<std::string>{"B", "A"}));
}

// A name of nothing but whitespace is ignored and the old one stays. Trimming also covers Unicode
// spaces, here U+00A0 before and U+2028 after "News". Unlike add, rename puts no number on a taken
// name, so two entries can both be called "First".
TEST_F(SavedWindowStoreTest, RenameTrimsAndAcceptsTakenNames) {
    struct Case {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"  Mail  ", "Mail"},
        {" \n\t \n", "Second"},
        {"First", "First"},
        {"\u00a0News\u2028", "News"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        auto store = makeStore();
        auto added = addAll(*store, {"First", "Second"});
        // added[1] is "Second", which is at the front because it was added last.
        store->rename(added[1], c.typed);
        EXPECT_EQ(store->entries().front().name, c.stored) << c.typed;
        EXPECT_EQ(makeStore()->entries().front().name, c.stored) << c.typed;
    }
}

TEST_F(SavedWindowStoreTest, UndoPutsADeletedWindowBackAtItsPlace) {
    auto store = makeStore();
    auto added = addAll(*store, {"E", "D", "C", "B", "A"});
    store->remove(added[2], true);
    EXPECT_EQ(names(*store), (std::vector<std::string>{"A", "B", "D", "E"}));
    ASSERT_TRUE(store->undoable());
    EXPECT_EQ(store->undoable()->title(), "Undo Delete");

    // Just inside the ten seconds that an undo record lasts.
    loop.advance(9.9);
    // The outer result tells whether undo failed, the optional inside it whether there was
    // anything to undo.
    auto back = store->undo().value();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, added[2].id);
    EXPECT_EQ(names(*store), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_FALSE(store->undoable());
    EXPECT_EQ(names(*makeStore()), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// One record is held at a time: deleting D replaces the record of C, so undo brings back D alone
// and the next undo gives nothing. In the second half D is recorded at index 2, then B and A are
// deleted too. Index 2 is now past the end of an empty list, so D goes in at the end.
TEST_F(SavedWindowStoreTest, OnlyTheLastDeleteIsUndoneAtItsIndexOrAtTheEnd) {
    auto store = makeStore();
    auto added = addAll(*store, {"D", "C", "B", "A"});
    store->remove(added[1], true);  // C, at 2
    store->remove(added[0], true);  // D, at 2 of A B D
    store->undo();
    EXPECT_EQ(names(*store), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_FALSE(store->undo().value());

    store->remove(added[0], true);  // D at 2
    store->remove(added[2], false);
    store->remove(added[3], false);
    store->undo();
    EXPECT_EQ(names(*store), (std::vector<std::string>{"D"}));
}

// B is deleted at 0 seconds and A at 6. At 11 seconds B's ten are over, but A's record must still
// stand, so the end of the replaced record must not clear the newer one. At 16 seconds A's own ten
// are up, and both windows stay deleted.
TEST_F(SavedWindowStoreTest, UndoEndsTenSecondsAfterItsOwnRecord) {
    auto store = makeStore();
    auto added = addAll(*store, {"B", "A"});
    store->remove(added[0], true);
    loop.advance(6);
    store->remove(added[1], true);
    loop.advance(5);
    ASSERT_TRUE(store->undoable());
    EXPECT_EQ(store->undoable()->window.id, added[1].id);
    loop.advance(5);
    EXPECT_FALSE(store->undoable());
    EXPECT_FALSE(store->undo().value());
    EXPECT_TRUE(store->entries().empty());
}

// 4 seconds awake and 5.9 asleep make 9.9, inside the limit; 0.2 more asleep make 10.1. A clock
// that stops during sleep would still offer the undo at the end.
TEST_F(SavedWindowStoreTest, TheTenSecondsOfAnUndoCountTheTimeTheMachineSlept) {
    auto store = makeStore();
    auto added = addAll(*store, {"B", "A"});
    store->remove(added[0], true);
    loop.advance(4);
    loop.sleepSystem(5.9);
    ASSERT_TRUE(store->undoable());
    loop.sleepSystem(0.2);
    EXPECT_FALSE(store->undoable());
    EXPECT_FALSE(store->undo().value());
}

// The second argument of remove decides whether the delete is recorded. With false it records
// nothing, and it must not clear B's earlier record either.
TEST_F(SavedWindowStoreTest, DeleteWithoutUndoLeavesAPendingUndoInPlace) {
    auto store = makeStore();
    auto added = addAll(*store, {"B", "A"});
    store->remove(added[0], true);
    store->remove(added[1], false);
    ASSERT_TRUE(store->undoable());
    EXPECT_EQ(store->undoable()->window.id, added[0].id);
}

// The copy handed to update was taken before the link was made, so the link that survives has to
// come from the store's own entry. Tabs, active tab, frame and time are replaced.
TEST_F(SavedWindowStoreTest, UpdateTakesTheOpenWindowAndKeepsIdNameAndLink) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("Work"));
    store->link(saved, "com.google.Chrome|7", 400);
    loop.advance(30);
    auto window = openWindow({openTab(9, 1, "Docs", "https://docs.example/"), openTab(9, 2, "News", "https://news.example/", true)});
    Rect frame{{0, 0}, {900, 700}};

    ASSERT_TRUE(store->update(saved, window, frame, false));

    const auto& entry = store->entries().front();
    EXPECT_EQ(entry.id, saved.id);
    EXPECT_EQ(entry.name, "Work");
    EXPECT_EQ(entry.linkedWindow, "com.google.Chrome|7");
    EXPECT_EQ(entry.linkedPID, 400);
    EXPECT_EQ(entry.urls(), (std::vector<std::string>{"https://docs.example/", "https://news.example/"}));
    // The test's tab indexes start at 1 but activeIndex counts from 0, so the second tab is 1.
    EXPECT_EQ(entry.activeIndex, 1);
    EXPECT_EQ(entry.frame, frame);
    // The time comes from the clock at the update, not from the fixed savedAt that savedNamed gave
    // the entry.
    EXPECT_EQ(entry.savedAt, loop.now());
    EXPECT_FALSE(store->undoable());
}

// Undo puts back the name and contents from before the update, so the rename made in between is
// lost. The link alone is taken from the current entry, so that it still points at the window the
// entry was last linked to.
TEST_F(SavedWindowStoreTest, UndoOfAnUpdateBringsBackTheOldWindowWithTheLinkOfNow) {
    auto store = makeStore();
    auto original = savedNamed("Work");
    original.profileDirectory = "Default";
    original.profileName = "Me";
    original.frame = Rect{{5, 5}, {500, 500}};
    original.activeIndex = 0;
    auto saved = *store->add(original);
    loop.advance(30);
    auto window = openWindow({openTab(9, 1, "Docs", "https://docs.example/", true)});
    ASSERT_TRUE(store->update(saved, window, std::nullopt, true));
    EXPECT_EQ(store->undoable()->title(), "Undo Update");
    store->rename(saved, "Renamed");
    store->link(saved, "com.google.Chrome|9", 77);

    auto restored = store->undo().value();

    ASSERT_TRUE(restored);
    // This copy dates from before the update and the rename, so it still has the name "Work", the
    // old profile, frame and time; just the link has to be brought up to date.
    auto expected = saved;
    expected.linkedWindow = "com.google.Chrome|9";
    expected.linkedPID = 77;
    EXPECT_EQ(*restored, expected);
    EXPECT_EQ(store->entries().front(), expected);
}

TEST_F(SavedWindowStoreTest, UpdateOfADeletedWindowFailsAndWritesNothing) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("Work"));
    store->remove(saved, false);
    // Read after the delete, so a difference further down can come only from the update.
    auto before = fileText();

    // Asks for an undo record, yet a failed update must leave none.
    auto result = store->update(saved, openWindow({openTab(9, 1, "Docs", "https://docs.example/")}), std::nullopt, true);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description, "that saved window is gone");
    EXPECT_EQ(fileText(), before);
    EXPECT_FALSE(store->undoable());
}

// Undoing an update replaces an entry that is still there; it doesn't insert one as undoing a
// delete does. With the entry deleted, the optional comes back empty and the list stays empty.
TEST_F(SavedWindowStoreTest, UndoOfAnUpdateWhoseEntryIsGoneGivesNothing) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("Work"));
    ASSERT_TRUE(store->update(saved, openWindow({openTab(9, 1, "Docs", "https://docs.example/")}), std::nullopt, true));
    store->remove(saved, false);
    EXPECT_FALSE(store->undo().value());
    EXPECT_TRUE(store->entries().empty());
}

// An open window belongs to at most one entry. Linking B to window 7 clears the window and the
// process id of A, and the file follows. A is at the back of the list because B was added after
// it.
TEST_F(SavedWindowStoreTest, LinkingTakesTheWindowAwayFromAnotherEntry) {
    auto store = makeStore();
    auto added = addAll(*store, {"A", "B"});
    store->link(added[0], "com.google.Chrome|7", 400);
    store->link(added[1], "com.google.Chrome|7", 400);

    EXPECT_EQ(store->set("com.google.Chrome|7")->id, added[1].id);
    auto reread = makeStore();
    const auto& a = reread->entries().back();
    EXPECT_FALSE(a.linkedWindow);
    EXPECT_FALSE(a.linkedPID);
}

// The entry handed in was never added. Its link request still takes window 7 away from A in
// memory, but no entry receives the window and the file stays as it was.
TEST_F(SavedWindowStoreTest, LinkingAWindowThatIsGoneWritesNothing) {
    auto store = makeStore();
    auto kept = *store->add(savedNamed("A"));
    store->link(kept, "com.google.Chrome|7", 400);
    auto gone = savedNamed("Gone");
    auto before = fileText();

    store->link(gone, "com.google.Chrome|7", 401);

    EXPECT_FALSE(store->entries().front().linkedWindow);
    EXPECT_EQ(fileText(), before);
    EXPECT_FALSE(store->set("com.google.Chrome|7"));
}

// A link can lack a process id. Unlinking has to go by linkedWindow, since a check of linkedPID
// would leave this link in place.
TEST_F(SavedWindowStoreTest, UnlinkNeedsALinkedWindow) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("A"));
    store->link(saved, "com.google.Chrome|7", std::nullopt);
    store->unlink(saved);
    EXPECT_FALSE(store->entries().front().linkedWindow);
    EXPECT_FALSE(makeStore()->entries().front().linkedWindow);
}

// A link is the bundle id, a bar and the window id. The lookup gathers the tabs that match both
// and sorts them by index, so neither the mixed order nor the tab of window 8 shows in the result.
TEST_F(SavedWindowStoreTest, WindowOfRebuildsTheLinkedWindowInTabOrder) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("A"));
    store->link(saved, "com.google.Chrome|7", 400);
    auto third = openTab(7, 3, "C", "https://c.example/");
    auto first = openTab(7, 1, "A", "https://a.example/");
    auto second = openTab(7, 2, "B", "https://b.example/");
    // Just one of the three tabs carries the window's name, and it isn't the first, so the name
    // has to be found past tabs without one.
    second.windowName = "Research";
    auto other = openTab(8, 1, "X", "https://x.example/");
    std::vector<BrowserTab> tabs = {third, other, first, second};

    // The store's own entry counts, not the copy handed in.
    auto stale = saved;
    stale.linkedWindow.reset();
    auto open = store->window(stale, tabs);

    ASSERT_TRUE(open);
    EXPECT_EQ(open->windowID, 7);
    EXPECT_EQ(open->name, "Research");
    EXPECT_EQ(open->tabs, (std::vector<BrowserTab>{first, second, third}));
    // The link still stands, but none of these tabs is in window 7.
    EXPECT_FALSE(store->window(saved, std::vector<BrowserTab>{other}));
}

// The first lookup finds an entry without a link. The second finds no entry at all, although the
// copy handed in carries a link that matches an open tab.
TEST_F(SavedWindowStoreTest, WindowOfAnUnlinkedOrUnknownEntryIsNothing) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("A"));
    std::vector<BrowserTab> tabs = {openTab(7, 1, "A", "https://a.example/")};
    EXPECT_FALSE(store->window(saved, tabs));
    auto unknown = savedNamed("B");
    unknown.linkedWindow = "com.google.Chrome|7";
    EXPECT_FALSE(store->window(unknown, tabs));
}

// prune gets the open tabs and the process id of each browser that was read. A link stays if its
// browser isn't in that map, or if its window is open and the process ids are equal. Window 7 with
// process 400 stays; window 8 was linked under 399; window 9 isn't open; window 10 is neither open
// nor has a process id. Safari is not in the map, so its link is left alone.
TEST_F(SavedWindowStoreTest, PruneDropsLinksOfBrowsersReadWhoseWindowOrProcessChanged) {
    auto store = makeStore();
    auto added = addAll(*store, {"open", "new process", "gone", "no process"});
    auto safari = savedNamed("not read");
    safari.browser = "com.apple.Safari";
    auto notRead = *store->add(safari);
    store->link(added[0], "com.google.Chrome|7", 400);
    store->link(added[1], "com.google.Chrome|8", 399);
    store->link(added[2], "com.google.Chrome|9", 400);
    store->link(notRead, "com.apple.Safari|3", 12);
    store->link(added[3], "com.google.Chrome|10", std::nullopt);
    std::vector<BrowserTab> tabs = {openTab(7, 1, "A", "https://a.example/"), openTab(8, 1, "B", "https://b.example/")};

    store->prune(tabs, {{"com.google.Chrome", 400}});

    auto linked = [&](const SavedWindow& saved) {
        // Looks in the store by id, because the copies in added don't follow later changes.
        return std::ranges::find(store->entries(), saved.id, &SavedWindow::id)->linkedWindow.has_value();
    };
    EXPECT_TRUE(linked(added[0]));
    EXPECT_FALSE(linked(added[1]));
    EXPECT_FALSE(linked(added[2]));
    EXPECT_TRUE(linked(notRead));
    EXPECT_FALSE(linked(added[3]));

    // Both absent count as the same process.
    store->link(added[3], "com.google.Chrome|7", std::nullopt);
    store->prune(tabs, {{"com.google.Chrome", std::nullopt}});
    EXPECT_TRUE(linked(added[3]));
}

TEST_F(SavedWindowStoreTest, PruneWritesNothingWhenNoLinkChanged) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("A"));
    store->link(saved, "com.google.Chrome|7", 400);
    // With the file gone, a write of any kind shows up as a new file.
    std::filesystem::remove(file);

    store->prune(std::vector<BrowserTab>{openTab(7, 1, "A", "https://a.example/")}, {{"com.google.Chrome", 400}});
    // No tabs are open here, yet the link survives: just Safari was read, and the link is
    // Chrome's.
    store->prune({}, {{"com.apple.Safari", 1}});

    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(store->entries().front().linkedWindow);
}

TEST_F(SavedWindowStoreTest, ObserversHearOfChangedEntriesAndOfEveryUndoRecord) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("A"));
    int entriesChanges = 0;
    // The first function reads the entries, so that the second is called when they change.
    Tracking watchingEntries = track([&] { (void)store->entries(); }, [&] { ++entriesChanges; });
    // The entry already has this name and has no link, so neither call changes anything and
    // observers must stay quiet.
    store->rename(saved, "A");
    store->unlink(saved);
    EXPECT_EQ(entriesChanges, 0);
    store->rename(saved, "B");
    EXPECT_EQ(entriesChanges, 1);

    int undoChanges = 0;
    Tracking watchingUndo = track([&] { (void)store->undoable(); }, [&] { ++undoChanges; });
    // The copy still says "A" while the entry is now "B"; the id is enough to find it.
    store->remove(saved, true);
    EXPECT_EQ(undoChanges, 1);
}

}  // namespace
}  // namespace norvale::testing
