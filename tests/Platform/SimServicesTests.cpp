#include "SimServicesFixture.h"

#include "Platform/UpdateFramework.h"

namespace norvale::sim {
namespace {

class SimBookmarksTest : public SimServicesTest {
protected:
    void SetUp() override {
        SimServicesTest::SetUp();
        folder = home.path() / "Library" / "Application Support" / "Chromium";
        std::filesystem::create_directories(folder);
    }
    std::filesystem::path folder;
};

TEST_F(SimBookmarksTest, AFreshBookmarkResolvesToItsFolder) {
    auto bookmark = services->bookmarks().make(folder);
    ASSERT_TRUE(bookmark);
    auto resolved = services->bookmarks().resolve(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, (ResolvedBookmark{folder, false}));
}

TEST_F(SimBookmarksTest, ABookmarkOfAFolderMarkedStaleResolvesStale) {
    auto bookmark = services->bookmarks().make(folder);
    ASSERT_TRUE(bookmark);
    services->bookmarks().markStale(folder);
    auto resolved = services->bookmarks().resolve(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, folder);
    EXPECT_TRUE(resolved->isStale);
}

TEST_F(SimBookmarksTest, ABookmarkResolvesInALaterRun) {
    auto bookmark = services->bookmarks().make(folder);
    ASSERT_TRUE(bookmark);
    SimBookmarks laterRun;
    EXPECT_EQ(laterRun.resolve(*bookmark)->path, folder);
}

TEST_F(SimBookmarksTest, ResolvingFailsForAGoneFolderAndForForeignBytes) {
    auto bookmark = services->bookmarks().make(folder);
    ASSERT_TRUE(bookmark);
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(services->bookmarks().resolve(*bookmark));
    PlistValue::Data foreign{'b', 'o', 'o', 'k', 0, 0, 0, 0};
    auto failed = services->bookmarks().resolve(foreign);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().localizedDescription.empty());
}

TEST_F(SimBookmarksTest, MakingFailsWithADescriptionForAMissingOrRefusedFolder) {
    auto missing = services->bookmarks().make(folder / "Nowhere");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().localizedDescription.find("Nowhere"), std::string::npos);
    services->bookmarks().refuseMaking(folder);
    EXPECT_FALSE(services->bookmarks().make(folder));
}

TEST_F(SimBookmarksTest, AccessOpensUnlessDeniedAndStopsOnce) {
    EXPECT_TRUE(services->bookmarks().startAccessing(folder));
    EXPECT_EQ(services->bookmarks().openAccesses(folder), 1);
    services->bookmarks().stopAccessing(folder);
    EXPECT_EQ(services->bookmarks().openAccesses(folder), 0);
    services->bookmarks().denyAccess(folder);
    EXPECT_FALSE(services->bookmarks().startAccessing(folder));
}

using SimOpenPanelTest = SimServicesTest;

TEST_F(SimOpenPanelTest, EachRunTakesTheNextScriptedAnswerThenCancels) {
    services->openPanel().chooseNext("/Users/test/Library/Application Support/Chromium");
    services->openPanel().cancelNext();
    OpenPanelOptions options;
    options.directory = "/Users/test/Library/Application Support/Chromium";
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.prompt = "Allow";
    options.title = "Chromium profiles";
    EXPECT_EQ(services->openPanel().runModal(options), std::filesystem::path("/Users/test/Library/Application Support/Chromium"));
    EXPECT_EQ(services->openPanel().runModal(options), std::nullopt);
    EXPECT_EQ(services->openPanel().runModal(options), std::nullopt);
    auto shown = services->openPanel().shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].prompt, "Allow");
    EXPECT_EQ(shown[0].title, "Chromium profiles");
    EXPECT_TRUE(shown[0].canChooseDirectories);
}

using SimPasteboardTest = SimServicesTest;

TEST_F(SimPasteboardTest, ARefusedWriteIsReportedAndLeavesNoText) {
    auto& pasteboard = services->pasteboard();
    pasteboard.clearContents();
    EXPECT_TRUE(pasteboard.setString("https://example.com/a\nhttps://example.com/b"));
    EXPECT_EQ(pasteboard.string(), "https://example.com/a\nhttps://example.com/b");
    pasteboard.setRefusesWrites(true);
    pasteboard.clearContents();
    EXPECT_FALSE(pasteboard.setString("report"));
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

using SimLoginItemTest = SimServicesTest;

TEST_F(SimLoginItemTest, RegisteringEnablesOrWaitsForApproval) {
    auto& item = services->loginItem();
    ASSERT_TRUE(item.registerMainApp());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    ASSERT_TRUE(item.unregisterMainApp());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.setNeedsApproval(true);
    ASSERT_TRUE(item.registerMainApp());
    EXPECT_EQ(item.status(), LoginItemStatus::requiresApproval);
}

TEST_F(SimLoginItemTest, AFailureCarriesItsDescriptionAndChangesNothing) {
    auto& item = services->loginItem();
    item.setFailure(LoginItemError{1, "Operation not permitted"});
    auto registered = item.registerMainApp();
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().localizedDescription, "Operation not permitted");
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

using SimSystemInfoTest = SimServicesTest;

TEST_F(SimSystemInfoTest, UptimeFollowsTheMainLoopsClock) {
    double before = services->systemInfo().systemUptime();
    loop.advance(7200);
    EXPECT_DOUBLE_EQ(services->systemInfo().systemUptime() - before, 7200);
}

TEST_F(SimSystemInfoTest, InfoTextAnswersOnlyForNonEmptyText) {
    auto& info = services->systemInfo();
    info.change([](SimSystemInfo::Machine& machine) {
        machine.bundleInfo[kUpdateFeedURLKey] = "";
        machine.bundleInfo["LSMinimumSystemVersion"] = 14;
    });
    EXPECT_EQ(info.infoText("CFBundleShortVersionString"), "1.0");
    EXPECT_EQ(info.infoText(kUpdateFeedURLKey), std::nullopt);
    EXPECT_EQ(info.infoText("LSMinimumSystemVersion"), std::nullopt);
    EXPECT_EQ(info.infoText("Missing"), std::nullopt);
    EXPECT_EQ(info.bundleIdentifier(), "app.norvale.Norvale");
    EXPECT_EQ(info.processIdentifier(), desktop.ownPid());
    EXPECT_EQ(info.sysctlString("hw.model"), "Mac15,6");
    EXPECT_EQ(info.sysctlString("kern.unknown"), std::nullopt);
}

TEST_F(SimServicesTest, FillPutsEveryServiceIntoTheRegistry) {
    Platform platform;
    services->fill(platform);
    EXPECT_EQ(platform.defaults, &services->defaults());
    EXPECT_EQ(platform.tools, &services->tools());
    EXPECT_EQ(platform.updateFramework, &services->updateFramework());
    EXPECT_NE(platform.pasteboard, nullptr);
    EXPECT_NE(platform.sound, nullptr);
    EXPECT_NE(platform.loginItem, nullptr);
    EXPECT_NE(platform.bookmarks, nullptr);
    EXPECT_NE(platform.openPanel, nullptr);
    EXPECT_NE(platform.systemInfo, nullptr);
    EXPECT_NE(platform.screenCapture, nullptr);
    EXPECT_NE(platform.multitouch, nullptr);
    EXPECT_NE(platform.devices, nullptr);
}

}  // namespace
}  // namespace norvale::sim
