/*
 * Draws registered views to PNG files and reads them back to see that both appearances are in the
 * picture. The fixture fills a registry of its own for each test and creates the output folder
 * before anything is written. Failures come back as an error text from render() and as exit code 1
 * from runSnapshot().
 */
#include "Platform/Qt/SnapshotRegistry.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/ViewKitSnapshots.h"

#include <QImage>

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>

namespace norvale {
namespace {

class SnapshotTest : public ::testing::Test {
protected:
    TestLoop loop;
    SnapshotRegistry registry;
    std::filesystem::path folder = ownTemporary("norvale-snapshots");

    void SetUp() override {
        registerViewKitSnapshots(registry);
        std::filesystem::create_directories(folder);
    }
};

TEST_F(SnapshotTest, EveryViewOfTheKitDrawsToAPngInBothAppearances) {
    // The names are expected in alphabetical order, so a newly registered view has to be added at
    // its sorted place.
    const std::vector<std::string> expected{"BrandLink", "GlassView", "IconBadge", "InlineKeys", "KeyCap",
                                            "KeyCaps", "OverlayScrollers", "PillStyle", "ShortcutLine",
                                            "SidebarRow", "StateChip", "Theme", "ThinScroller"};
    EXPECT_EQ(registry.names(), expected);
    for (const std::string& name : registry.names()) {
        const auto out = folder / (name + ".png");
        ASSERT_TRUE(registry.render(name, out.string(), "").has_value()) << name;
        const QImage image(QString::fromStdString(out.string()));
        ASSERT_FALSE(image.isNull()) << name;
        // Light on the left half, dark on the right: the window ground differs between them.
        const QColor left = image.pixelColor(2, 2);
        const QColor right = image.pixelColor(image.width() / 2 + 2, 2);
        EXPECT_GT(left.lightness(), right.lightness()) << name;
    }
}

TEST_F(SnapshotTest, AnUnknownViewIsAFailureThatNamesTheKnownOnes) {
    const auto result = registry.render("NoSuchView", (folder / "x.png").string(), "");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("NoSuchView"), std::string::npos);
    EXPECT_NE(result.error().find("KeyCaps"), std::string::npos);
}

TEST_F(SnapshotTest, AnUnwritablePathIsAFailure) {
    const auto result = registry.render("KeyCap", "/nonexistent-folder/x.png", "");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("could not write"), std::string::npos);
}

TEST_F(SnapshotTest, TheCommandAnswersZeroForAWrittenPictureAndOneForAFailure) {
    // runSnapshot() takes no registry, so the views are registered in the shared one instead of
    // the fixture's.
    registerViewKitSnapshots(SnapshotRegistry::shared());
    const auto out = folder / "command.png";
    // A picture left by an earlier run would satisfy the existence check below, so it is removed
    // first.
    std::filesystem::remove(out);
    EXPECT_EQ(runSnapshot("StateChip", out.string()), 0);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(runSnapshot("NoSuchView", out.string()), 1);
}

}  // namespace
}  // namespace norvale
