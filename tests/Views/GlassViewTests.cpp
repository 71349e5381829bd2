/*
 * Checks the rounded mask of a glass view and the translucent material seen through it. The mask
 * is a small square picture that is stretched to the view's size, so its corners must survive at
 * any size. A radius of zero or less means no mask at all.
 */
#include "Support/Render.h"
#include "Views/GlassView.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using testing::near;
using testing::render;

TEST(GlassView, ARadiusOfZeroOrLessLeavesTheViewSquareWithoutAMask) {
    for (double radius : {0.0, -4.0}) {
        GlassView glass(radius);
        EXPECT_FALSE(glass.maskImage().has_value());
        glass.resize(40, 30);
        const QImage image = render(glass, true);
        EXPECT_EQ(image.pixelColor(0, 0), image.pixelColor(20, 15));
    }
}

TEST(GlassView, TheMaskIsTwiceTheRadiusPlusOnePointSquare) {
    GlassView glass(26);
    ASSERT_TRUE(glass.maskImage().has_value());
    // Two corners of 26 plus one point between them that can stretch: 2 * 26 + 1 = 53. At scale 2
    // the same mask has 106 pixels a side.
    EXPECT_EQ(glass.maskImage()->size(), QSize(53, 53));
    const QImage mask = GlassView::roundedMask(26);
    EXPECT_EQ(mask.pixelColor(0, 0).alpha(), 0);      // outside the corner
    EXPECT_EQ(mask.pixelColor(26, 26), QColor(Qt::black));  // opaque black inside
    EXPECT_EQ(GlassView::roundedMask(26, 2).size(), QSize(106, 106));
}

TEST(GlassView, StretchedMaskKeepsTheCornersAtAnySize) {
    GlassView glass(12);
    glass.resize(300, 80);
    const QImage image = render(glass, false);
    // (2, 1) is 10 and 11 away from the arc's centre at (12, 12), a distance of about 14.9, so it
    // lies outside the radius of 12.
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 79), QPoint(299, 79), QPoint(2, 1)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    // Straight edges beyond the corner's reach are filled right to the border.
    EXPECT_GT(image.pixelColor(150, 0).alpha(), 150);
    EXPECT_GT(image.pixelColor(0, 40).alpha(), 150);
}

TEST(GlassView, MaterialIsTranslucentAndFollowsTheAppearance) {
    GlassView glass(10);
    glass.resize(100, 60);
    const QColor light = render(glass, false).pixelColor(50, 30);
    const QColor dark = render(glass, true).pixelColor(50, 30);
    EXPECT_TRUE(near(light, GlassView::material().qcolor(false)));
    EXPECT_TRUE(near(dark, GlassView::material().qcolor(true)));
    EXPECT_LT(light.alpha(), 255);
    EXPECT_GT(light.lightness(), dark.lightness());
}

}  // namespace
}  // namespace norvale
