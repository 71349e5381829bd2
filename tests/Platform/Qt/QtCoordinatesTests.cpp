/*
 * Checks the conversion between the Mac's coordinates, which start at the bottom left and grow
 * upwards, and Qt's, which start at the top left and grow downwards. Both directions flip about
 * the primary screen's height, also for the other screens. The rest builds on that flip: placing
 * panels and windows, centring, choosing the screen a frame belongs to, and describing the screens
 * to Qt's offscreen platform.
 */
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtPanel.h"
#include "Platform/Qt/QtWindow.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(QtCoordinates, FramesFlipAboutThePrimaryScreensHeight) {
    struct Case {
        Rect mac;
        QRectF qt;
    };
    const double primary = 900;
    // A frame's new y is the primary height less the frame's top edge: 900 - (636 + 164) = 100.
    // Screens above the primary one therefore get a negative y in Qt, and those below start at
    // 900.
    const Case cases[] = {
        {{{0, 0}, {1440, 900}}, {0, 0, 1440, 900}},          // the primary screen itself
        {{{345, 636}, {750, 164}}, {345, 100, 750, 164}},    // a panel near the top
        {{{0, 0}, {100, 50}}, {0, 850, 100, 50}},            // the bottom-left corner
        {{{1440, 900}, {1920, 1080}}, {1440, -1080, 1920, 1080}},  // a screen above and to the right
        {{{-800, -600}, {800, 600}}, {-800, 900, 800, 600}},  // a screen below and to the left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtCoordinates::toQt(c.mac, primary), c.qt);
        EXPECT_EQ(QtCoordinates::fromQt(c.qt, primary), c.mac);
    }
}

TEST(QtCoordinates, PointsFlipWithoutAHeight) {
    // A point has no height to take off, so y = 0 becomes 900 itself.
    EXPECT_EQ(QtCoordinates::toQt(Point{10, 0}, 900), QPointF(10, 900));
    EXPECT_EQ(QtCoordinates::toQt(Point{10, 900}, 900), QPointF(10, 0));
    EXPECT_EQ(QtCoordinates::fromQt(QPointF(720, 450), 900), (Point{720, 450}));
}

// The default scene's screen: 1512 x 982 points with 33 points of menu bar.
const Screen laptop{{{0, 0}, {1512, 982}}, {{0, 0}, {1512, 949}}, 2};

TEST(QtCoordinates, TheScreensAreTheSimulatedMacsWhateverSizeQtsOwnIs) {
    TestLoop loop;
    testing::SimulatedMac mac;
    const Screen external{{{1512, 0}, {1920, 1080}}, {{1512, 0}, {1920, 1055}}, 1};
    mac.desktop().setScreens({laptop, external});
    // Guards the premise: if Qt's own screen were 982 high too, the checks below could not tell
    // which of the two was read.
    ASSERT_NE(QGuiApplication::primaryScreen()->geometry().height(), 982) << "Qt's own screen differs";
    EXPECT_EQ(QtCoordinates::screens(), (std::vector<Screen>{laptop, external}));
    EXPECT_EQ(QtCoordinates::primaryHeight(), 982);
    EXPECT_EQ(QtCoordinates::mainScreen(), laptop);
}

TEST(QtCoordinates, WindowsArePlacedOnTheSimulatedScreens) {
    TestLoop loop;
    testing::SimulatedMac mac;
    mac.desktop().setScreens({laptop});
    // The panel's frame on that screen: its top 787.92 points up, so 194.08 points under the screen's top.
    QtPanel panel({{381, 787.92 - 164}, {750, 164}}, {});
    // Qt's geometry holds whole numbers, so the top at 194.08 becomes 194.
    EXPECT_EQ(panel.geometry(), QRect(381, 194, 750, 164));
    // A window centred on it: in the middle across, a quarter of the room above it and three below.
    QtWindow window("Settings", {940, 640}, {940, 640});
    window.center();
    // Across, (1512 - 940) / 2 = 286. Down, the room is 949 - 640 = 309; a quarter of it is 77.25,
    // and with the 33 points of menu bar the top is at 110.25, so 110.
    EXPECT_EQ(window.geometry(), QRect(286, 110, 940, 640));
}

TEST(QtCoordinates, ACentredWindowLeavesAQuarterOfTheRoomAboveIt) {
    struct Case {
        Size size;
        Screen screen;
        Rect expected;
    };
    // Room is measured in the visible frame and starts at its origin. In the last case y is 40 +
    // 0.75 × (1000 - 100) = 715, and x is 1512 + (1920 - 200) / 2 = 2372.
    const Case cases[] = {
        {{940, 640}, laptop, {{286, 231.75}, {940, 640}}},
        {{400, 149}, laptop, {{556, 600}, {400, 149}}},
        {{1512, 949}, laptop, {{0, 0}, {1512, 949}}},
        {{200, 100}, {{{1512, 0}, {1920, 1080}}, {{1512, 40}, {1920, 1000}}, 1}, {{2372, 715}, {200, 100}}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtCoordinates::centred(c.size, c.screen), c.expected);
}

TEST(QtCoordinates, AFrameStandsOnTheScreenItOverlapsMost) {
    const Screen right{{{1512, 0}, {1920, 1080}}, {{1512, 0}, {1920, 1055}}, 1};
    const std::vector<Screen> both{laptop, right};
    struct Case {
        Rect frame;
        std::optional<Screen> expected;
    };
    const Case cases[] = {
        {{{100, 100}, {400, 300}}, laptop},
        {{{2000, 100}, {400, 300}}, right},
        {{{1400, 100}, {400, 300}}, right},   // 112 points on the laptop, 288 on the other
        {{{1400, 100}, {200, 300}}, laptop},  // 112 against 88
        {{{5000, 5000}, {10, 10}}, laptop},   // on none: the main screen
    };
    for (const Case& c : cases) EXPECT_EQ(QtCoordinates::screen(c.frame, both, laptop), c.expected);
    // With no screens and no main screen to fall back on, the answer is empty.
    EXPECT_EQ(QtCoordinates::screen({{0, 0}, {10, 10}}, {}, std::nullopt), std::nullopt);
}

TEST(QtCoordinates, TheOffscreenPlatformGetsTheScreensInItsOwnTerms) {
    // Its lower edge meets the top of the laptop at 982, so its own top is at 2062 and its y for
    // Qt is 982 - 2062 = -1080.
    const Screen above{{{-200, 982}, {1920, 1080}}, {{-200, 982}, {1920, 1055}}, 1};
    const auto text = QtCoordinates::offscreenConfiguration({laptop, above});
    const QJsonObject configuration = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    // The fallback is true, so a missing member fails and only a written false passes.
    EXPECT_FALSE(configuration["windowFrameMargins"].toBool(true));
    const QJsonArray screens = configuration["screens"].toArray();
    ASSERT_EQ(screens.size(), 2);
    const auto geometry = [](const QJsonValue& screen) {
        // toInt() gives 0 for a missing member, so the second screen's non-zero x and y show that
        // positions are written.
        return QRect(screen["x"].toInt(), screen["y"].toInt(), screen["width"].toInt(), screen["height"].toInt());
    };
    EXPECT_EQ(geometry(screens[0]), QRect(0, 0, 1512, 982));
    EXPECT_EQ(geometry(screens[1]), QRect(-200, -1080, 1920, 1080));
    EXPECT_NE(screens[0]["name"], screens[1]["name"]);
}

}  // namespace
}  // namespace norvale
