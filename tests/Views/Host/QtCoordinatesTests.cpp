#include "Platform/Qt/QtCoordinates.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(QtCoordinates, FramesFlipAboutThePrimaryScreensHeight) {
    struct Case {
        Rect mac;
        QRectF qt;
    };
    const double primary = 900;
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
    EXPECT_EQ(QtCoordinates::toQt(Point{10, 0}, 900), QPointF(10, 900));
    EXPECT_EQ(QtCoordinates::toQt(Point{10, 900}, 900), QPointF(10, 0));
    EXPECT_EQ(QtCoordinates::fromQt(QPointF(720, 450), 900), (Point{720, 450}));
}

}  // namespace
}  // namespace norvale
