/*
 * Exercises the takeover of a predecessor's stored settings into the program's own defaults, on a
 * simulated Mac. A test fills the predecessor's suite, calls Migration::run() and compares the
 * returned report with what the own domain, the bookmarks and the login item then show. A run that
 * could open the suite leaves "migratedFrom" in the own domain, even when there was nothing to
 * copy, and a later run reports itself as skipped.
 */
#include "System/Migration.h"

#include "Platform/DesktopFixture.h"
#include "Platform/LoginItem.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

class MigrationTest : public sim::DesktopFixture {
protected:
    DefaultsDomain& own() { return UserDefaults::app(); }
    DefaultsDomain& predecessor() {
        // The suite is opened on first use and then kept. The result is dereferenced unchecked, so
        // a test that refuses the suite must not call this helper.
        if (!suite) suite = *mac.services().defaults().suite(Migration::predecessorSuite);
        return *suite;
    }
    sim::SimBookmarks& bookmarks() { return mac.services().bookmarks(); }

    // A profile folder in the home folder and a bookmark of it.
    PlistValue::Data bookmarkOf(const std::string& name) {
        auto folder = home / "Library/Application Support" / name;
        // A name such as "Google/Chrome" holds two levels, so create_directories is needed to make
        // every missing one. The folder has to exist before the bookmark is taken.
        std::filesystem::create_directories(folder);
        return *bookmarks().make(folder);
    }
    std::filesystem::path folder(const std::string& name) { return home / "Library/Application Support" / name; }

    std::shared_ptr<DefaultsDomain> suite;
};

TEST_F(MigrationTest, CopiesEachKeyUnchangedInOrderAndMarksTheMigration) {
    const PlistValue pins = PlistValue::Array{PlistValue::Dictionary{{"slot", 1}, {"url", "https://example.com/"}}};
    const PlistValue hotkeys = PlistValue::Dictionary{{"panel", ""}, {"back", "49:524288"}};
    predecessor().set("hotkeys", hotkeys);
    predecessor().set("pins", pins);
    predecessor().set("pinHotkeys", false);
    predecessor().set("readTor", true);  // not one of the keys taken over
    // The own domain already holds an empty pin list, which shows that a copied key replaces the
    // value that was there.
    own().set("pins", PlistValue::Array{});

    auto report = Migration::run();
    // The keys were set as hotkeys, pins, pinHotkeys. The report lists pins first, which is
    // neither that order nor the alphabetical one, so the order of the copied keys is the
    // migration's own.
    EXPECT_EQ(report, (Migration::Report{.copied = {"pins", "hotkeys", "pinHotkeys"}}));
    EXPECT_EQ(Migration::last(), report);
    EXPECT_EQ(own().value("pins"), pins);
    EXPECT_EQ(own().value("hotkeys"), hotkeys);
    EXPECT_EQ(own().boolean("pinHotkeys"), false);
    EXPECT_FALSE(own().has("readTor"));
    EXPECT_EQ(own().text("migratedFrom"), "com.velmoor.Relayne");
    EXPECT_EQ(predecessor().all().size(), 4u) << "the predecessor's settings are left alone";
}

TEST_F(MigrationTest, HappensOnceHoweverOftenTheProgramStarts) {
    predecessor().set("hotkeys", PlistValue::Dictionary{{"panel", ""}});
    Migration::run();
    // Both stores change after the first run, so a second copy would show: it would reset "panel"
    // to the empty text and bring in openAtLogin.
    own().set("hotkeys", PlistValue::Dictionary{{"panel", "49:524288"}});
    predecessor().set("openAtLogin", true);

    EXPECT_EQ(Migration::run(), (Migration::Report{.skipped = true}));
    EXPECT_EQ(own().dictionary("hotkeys")->at("panel"), PlistValue("49:524288"));
    EXPECT_FALSE(own().has("openAtLogin"));
    EXPECT_EQ(mac.services().loginItem().status(), LoginItemStatus::notRegistered);
}

TEST_F(MigrationTest, AnEmptyPredecessorStillMarksTheMigration) {
    // A default report has skipped false. Finding nothing to copy therefore counts as a finished
    // migration, unlike a suite that cannot be opened.
    EXPECT_EQ(Migration::run(), Migration::Report{});
    EXPECT_EQ(own().text("migratedFrom"), "com.velmoor.Relayne");
}

TEST_F(MigrationTest, APredecessorThatCannotBeOpenedSkipsWithoutMarking) {
    mac.services().defaults().refuseSuite(Migration::predecessorSuite);
    EXPECT_EQ(Migration::run(), (Migration::Report{.skipped = true}));
    // Without the marker the migration is not recorded as done.
    EXPECT_FALSE(own().has("migratedFrom"));
}

TEST_F(MigrationTest, CarriesOverOnlyTheBookmarksThatStillWork) {
    const auto working = bookmarkOf("Google/Chrome");
    const auto stale = bookmarkOf("BraveSoftware/Brave-Browser");
    const auto gone = bookmarkOf("Vivaldi");
    const auto denied = bookmarkOf("Microsoft Edge");
    // The bookmarks are spoiled only after all four were made, because each one needs its folder
    // at the time it is taken.
    bookmarks().markStale(folder("BraveSoftware/Brave-Browser"));
    bookmarks().denyAccess(folder("Microsoft Edge"));
    std::filesystem::remove_all(folder("Vivaldi"));
    predecessor().set("profileFolders", PlistValue::Dictionary{{"com.google.Chrome", working},
                                                               {"com.brave.Browser", stale},
                                                               {"com.vivaldi.Vivaldi", gone},
                                                               {"com.microsoft.edgemac", denied}});

    auto report = Migration::run();
    EXPECT_EQ(report.copied, std::vector<std::string>{"profileFolders"});
    // The notes come sorted by bundle identifier: Edge stands before Vivaldi although it was set
    // after it.
    EXPECT_EQ(report.folderNotes, (std::vector<std::string>{"com.brave.Browser (stale)",
                                                            "com.microsoft.edgemac (no access)",
                                                            "com.vivaldi.Vivaldi (did not resolve)"}));
    // One usable entry out of four is enough for the key to count as copied, and the stored
    // dictionary then holds that entry alone.
    EXPECT_EQ(own().value("profileFolders"), PlistValue(PlistValue::Dictionary{{"com.google.Chrome", working}}));
    EXPECT_EQ(bookmarks().openAccesses(folder("Google/Chrome")), 0) << "the check's access is stopped again";
}

TEST_F(MigrationTest, WithNoWorkingBookmarkTheProgramsOwnFoldersStay) {
    const PlistValue mine = PlistValue::Dictionary{{"com.google.Chrome", bookmarkOf("Google/Chrome")}};
    own().set("profileFolders", mine);
    // Three arbitrary bytes are no bookmark, so the only entry drops out. Writing the empty
    // remainder would wipe the folder the program already has.
    predecessor().set("profileFolders", PlistValue::Dictionary{{"com.vivaldi.Vivaldi", PlistValue::Data{1, 2, 3}}});

    auto report = Migration::run();
    EXPECT_TRUE(report.copied.empty());
    EXPECT_EQ(report.folderNotes, std::vector<std::string>{"com.vivaldi.Vivaldi (did not resolve)"});
    EXPECT_EQ(own().value("profileFolders"), mine);
}

TEST_F(MigrationTest, ProfileFoldersOfAnotherShapeCountAsEmpty) {
    // A single text value among the bookmarks disqualifies the whole dictionary: the valid Chrome
    // entry is not copied either, and no note is written.
    predecessor().set("profileFolders",
                      PlistValue::Dictionary{{"com.google.Chrome", bookmarkOf("Google/Chrome")}, {"x", "text"}});
    auto report = Migration::run();
    EXPECT_TRUE(report.copied.empty());
    EXPECT_TRUE(report.folderNotes.empty());
    EXPECT_FALSE(own().has("profileFolders"));
}

TEST_F(MigrationTest, OpenAtLoginRegistersTheLoginItem) {
    predecessor().set("openAtLogin", true);
    auto report = Migration::run();
    EXPECT_TRUE(report.loginItem);
    EXPECT_EQ(report.copied, std::vector<std::string>{"openAtLogin"});
    EXPECT_EQ(mac.services().loginItem().status(), LoginItemStatus::enabled);
}

TEST_F(MigrationTest, ARefusedLoginItemLeavesTheCopiedChoiceWithoutAMessage) {
    predecessor().set("openAtLogin", true);
    mac.services().loginItem().setFailure(LoginItemError{1, "Operation not permitted"});
    auto report = Migration::run();
    // The flag tells that the predecessor had the choice switched on, not that registering worked,
    // so it stays true after the refusal.
    EXPECT_TRUE(report.loginItem);
    EXPECT_EQ(own().boolean("openAtLogin"), true);
    EXPECT_EQ(mac.services().loginItem().status(), LoginItemStatus::notRegistered);
}

TEST_F(MigrationTest, TheTwoStoreFormRegistersNothingWhenAskedNotTo) {
    predecessor().set("openAtLogin", true);
    // The last argument turns registering off. The choice is still reported, but the login item
    // keeps its status.
    auto report = Migration::run(predecessor(), own(), false);
    EXPECT_TRUE(report.loginItem);
    EXPECT_EQ(mac.services().loginItem().status(), LoginItemStatus::notRegistered);
}

}  // namespace
}  // namespace norvale
