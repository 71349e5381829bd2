/*
 * Registers the welcome's snapshots against a simulated Mac with three installed browsers, one of
 * them running, and renders each to a PNG. The registry calls back for services, so the drawings
 * read the fixture's own stores. Every file is then loaded again and sampled, and the saved
 * onboarding step must still be absent at the end.
 */
#include "Welcome/WelcomeSnapshots.h"

#include "Platform/Qt/SnapshotRegistry.h"
#include "Welcome/WelcomeFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <cstdlib>
#include <filesystem>


namespace norvale {
namespace {

class WelcomeSnapshotTest : public testing::WelcomeFixture {
protected:
    SnapshotRegistry registry;
};

TEST_F(WelcomeSnapshotTest, EveryStepAndPictureDrawsInBothAppearances) {
    install("com.google.Chrome", "Google Chrome");
    install("org.mozilla.firefox", "Firefox");
    install("com.apple.Safari", "Safari");
    run("com.google.Chrome", "Google Chrome");
    // A first run: nothing granted yet.
    desktop().setTrusted(false);
    permissions.update();
    registerWelcomeSnapshots(registry, [this] { return services(); });
    // The comparison includes order: the names are sorted by character, so the dot puts every
    // "Welcome." entry before "WelcomePictures".
    const std::vector<std::string> expected{"Welcome.accessibility", "Welcome.browsers", "Welcome.meet",
                                            "Welcome.menuBar",       "Welcome.shortcut", "Welcome.windows",
                                            "WelcomePictures"};
    EXPECT_EQ(registry.names(), expected);
    // NORVALE_WELCOME_SNAPSHOTS keeps the pictures for a person to look at.
    const char* kept = std::getenv("NORVALE_WELCOME_SNAPSHOTS");
    const auto folder = kept ? std::filesystem::path(kept) : ownTemporary("welcome");
    std::filesystem::create_directories(folder);
    for (const std::string& name : registry.names()) {
        const auto out = folder / (name + ".png");
        ASSERT_TRUE(registry.render(name, out.string(), "").has_value()) << name;
        const QImage image(QString::fromStdString(out.string()));
        ASSERT_FALSE(image.isNull()) << name;
        // Light is expected on the left half and dark on the right: at width 800, x = 2 must be
        // lighter than x = 402.
        EXPECT_GT(image.pixelColor(2, 2).lightness(), image.pixelColor(image.width() / 2 + 2, 2).lightness()) << name;
    }
    EXPECT_FALSE(UserDefaults::app().has("onboarding.step")) << "drawing the welcome writes nothing";
    // A failed ASSERT above returns early and skips this removal.
    if (!kept) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norvale
