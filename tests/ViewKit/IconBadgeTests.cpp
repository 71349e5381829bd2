/*
 * Checks the coloured icon tile in two ways: its static functions for size and colour against
 * worked numbers, and the drawn tile by a few pixels inside a host view.
 */
#include "Support/Render.h"
#include "ViewKit/IconBadge.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(IconBadge, RadiusAndBorderScaleWithTheSideButTheBorderHasAFloor) {
    struct Case {
        double side;
        double radius;
        double border;
        double symbol;
    };
    // The radius is 0.28, the border 0.035 and the symbol 0.5 of the side. A side of 14 would give
    // a border of 0.49, just under the floor, so it becomes 0.5, while 24 gives 0.84.
    const Case cases[] = {
        {10, 2.8, 0.5, 5},
        {24, 6.72, 0.84, 12},
        {38, 10.64, 1.33, 19},
        {14, 3.92, 0.5, 7},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(IconBadge::cornerRadius(c.side), c.radius, 1e-9) << c.side;
        EXPECT_NEAR(IconBadge::borderWidth(c.side), c.border, 1e-9) << c.side;
        EXPECT_NEAR(IconBadge::symbolSize(c.side), c.symbol, 1e-9) << c.side;
    }
}

TEST(IconBadge, GradientRunsFromTheLightenedTintToTheDarkenedTint) {
    const Color tint = Color::rgb255(42, 120, 214);
    const auto stops = IconBadge::gradient(tint);
    // The first argument is the grey to mix in, 1 for white and 0 for black, and the second is its
    // share.
    EXPECT_EQ(stops[0], tint.mixed(1, 0.18));
    EXPECT_EQ(stops[1], tint);
    EXPECT_EQ(stops[2], tint.mixed(0, 0.2));
}

TEST(IconBadge, TileIsSideBySideWithRoundedCornersAndLighterAtTheTopLeading) {
    // The tile's shadow is an effect drawn by the view it sits in, so it is drawn inside one.
    QWidget host;
    host.resize(24, 24);
    auto* badge = new IconBadge("globe", Color::rgb255(42, 120, 214), 24, &host);
    EXPECT_EQ(badge->size(), QSize(24, 24));
    const QImage image = testing::render(host, false);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(23, 23).alpha(), 0);
    // Far enough in to miss the corner, whose radius is 6.72 at this side.
    const QColor topLeading = image.pixelColor(5, 5);
    const QColor bottomTrailing = image.pixelColor(19, 19);
    EXPECT_EQ(topLeading.alpha(), 255);
    EXPECT_GT(topLeading.lightness(), bottomTrailing.lightness());
}

}  // namespace
}  // namespace norvale
