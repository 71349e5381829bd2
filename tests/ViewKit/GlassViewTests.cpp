/*
 * Checks a rounded glass background through what it produces: a stretchable mask image, the pixels
 * drawn in light and dark, and the region that shapes a window. The mask and the shape come from
 * static functions that need no widget, so the tests compare a live view or panel against them.
 * The last test puts the glass into a panel, where its radius and scale decide the panel's mask,
 * and shows that a nested glass leaves its parent alone.
 */
#include "Support/Render.h"
#include "Platform/Qt/QtPanel.h"
#include "Runtime/TestLoop.h"
#include "Support/SimulatedMac.h"
#include "ViewKit/GlassView.h"

#include <QGraphicsEffect>

#include <gtest/gtest.h>

namespace norvale {
namespace {

using testing::near;
using testing::render;

TEST(GlassView, ARadiusOfZeroOrLessLeavesTheViewSquareWithoutAMask) {
    // A negative radius counts as zero.
    for (double radius : {0.0, -4.0}) {
        GlassView glass(radius);
        EXPECT_FALSE(glass.maskImage().has_value());
        glass.resize(40, 30);
        const QImage image = render(glass, true);
        // With nothing cut away, the corner pixel has the same colour as the middle.
        EXPECT_EQ(image.pixelColor(0, 0), image.pixelColor(20, 15));
    }
}

TEST(GlassView, TheMaskIsTwiceTheRadiusPlusOnePointSquare) {
    GlassView glass(26);
    ASSERT_TRUE(glass.maskImage().has_value());
    // Two corners of 26 with one point between them make 53. That middle point is what can stretch
    // when the view grows.
    EXPECT_EQ(glass.maskImage()->size(), QSize(53, 53));
    const QImage mask = GlassView::roundedMask(26);
    EXPECT_EQ(mask.pixelColor(0, 0).alpha(), 0);      // outside the corner
    EXPECT_EQ(mask.pixelColor(26, 26), QColor(Qt::black));  // opaque black inside
    // The second argument is the pixel scale: 53 points at 2 give 106 pixels.
    EXPECT_EQ(GlassView::roundedMask(26, 2).size(), QSize(106, 106));
}

TEST(GlassView, StretchedMaskKeepsTheCornersAtAnySize) {
    GlassView glass(12);
    glass.resize(300, 80);
    const QImage image = render(glass, false);
    // The point (2, 1) is not a corner pixel but still lies outside the arc: it is about 14 from
    // the arc's centre at (12, 12), more than the radius of 12.
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 79), QPoint(299, 79), QPoint(2, 1)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    // Straight edges beyond the corner's reach are filled right to the border.
    EXPECT_GT(image.pixelColor(150, 0).alpha(), 150);
    EXPECT_GT(image.pixelColor(0, 40).alpha(), 150);
}

TEST(GlassView, MaterialIsOpaqueAndFollowsTheAppearance) {
    GlassView glass(10);
    glass.resize(100, 60);
    const QColor light = render(glass, false).pixelColor(50, 30);
    const QColor dark = render(glass, true).pixelColor(50, 30);
    EXPECT_TRUE(near(light, GlassView::material().qcolor(false)));
    EXPECT_TRUE(near(dark, GlassView::material().qcolor(true)));
    // With no compositor to blend it with the desktop, a see-through glass would show black behind it.
    EXPECT_EQ(light.alpha(), 255);
    EXPECT_EQ(dark.alpha(), 255);
    EXPECT_GT(light.lightness(), dark.lightness());
}

TEST(GlassView, ItsShapeIsTheRectangleLessWhatTheCornersCutAway) {
    const QRegion shape = GlassView::shape(QSize(300, 80), 26);
    for (QPoint outside : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 79), QPoint(299, 79), QPoint(4, 2)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();
    // The last two points sit at the centres of opposite corner arcs: 26 from the top left, and
    // 300 - 26 - 1 = 273 by 80 - 26 - 1 = 53 at the bottom right.
    for (QPoint inside : {QPoint(150, 0), QPoint(0, 40), QPoint(299, 40), QPoint(150, 79), QPoint(26, 26), QPoint(273, 53)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    EXPECT_EQ(GlassView::shape(QSize(300, 80), 0), QRegion(0, 0, 300, 80));
}

TEST(GlassView, AsAPanelsWholeContentItShapesThePanelAndCanBeDrawnScaled) {
    TestLoop loop;
    testing::SimulatedMac mac;
    QtPanel window({{345, 500}, {750, 164}}, {});
    auto* glass = new GlassView(26);
    window.setContentView(glass);
    window.orderFront();
    EXPECT_EQ(window.mask(), GlassView::shape(QSize(750, 164), 26));
    // A glass inside another view shapes nothing.
    QWidget sheet;
    GlassView inner(26, &sheet);
    inner.resize(100, 60);
    sheet.show();
    EXPECT_TRUE(sheet.mask().isEmpty());

    // Drawn at 0.98 of its size about its centre, the window's shape shrinks with it.
    glass->setScale(0.98);
    EXPECT_EQ(glass->scale(), 0.98);
    const QRect drawn = window.mask().boundingRect();
    // 750 * 0.98 is 735 exactly, while 164 * 0.98 is 160.72 and comes out as 161 whole pixels.
    EXPECT_EQ(drawn.size(), QSize(735, 161));
    // QRect::center rounds down, here to (374, 81), so the shrunken shape spans x 7 to 741 and y 1
    // to 161.
    EXPECT_EQ(drawn.center(), QRect(0, 0, 750, 164).center());
    glass->setScale(1);
    EXPECT_EQ(window.mask(), GlassView::shape(QSize(750, 164), 26));
    EXPECT_EQ(glass->graphicsEffect(), nullptr) << "drawn as laid out, with nothing in between";
}

}  // namespace
}  // namespace norvale
