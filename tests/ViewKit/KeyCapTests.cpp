/*
 * Checks single key caps and rows of them. A cap's size follows from its text and the small flag
 * through a static metrics function, and its colours from the filled flag and the appearance, read
 * back from rendered pixels. A row builds one cap for each string, hands both flags on to them and
 * lays them out with a fixed gap.
 */
#include "Support/Render.h"
#include "ViewKit/KeyCap.h"
#include "ViewKit/KeyCaps.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace norvale {
namespace {

using testing::near;
using testing::render;

TEST(KeyCap, OneCharacterIsASquareAndLongerTextsGetSidePadding) {
    struct Case {
        QString text;
        bool small;
        KeyCap::Metrics expected;
    };
    // The third number is the side padding: 0 for a single character, which keeps the cap square,
    // and 4 for longer texts.
    const Case cases[] = {
        {"⌘", false, {18, 18, 0, 6}},
        {"⌘", true, {16, 16, 0, 5}},
        {"K", false, {18, 18, 0, 6}},
        {"é", false, {18, 18, 0, 6}},  // one character even when written as e and a combining accent
        {"Space", false, {18, 18, 4, 6}},
        {"Tab", true, {16, 16, 4, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCap::metrics(c.text, c.small), c.expected) << c.text.toStdString();
}

TEST(KeyCap, SizeFollowsTheMetrics) {
    EXPECT_EQ(KeyCap("⌘", false, false).sizeHint(), QSize(18, 18));
    EXPECT_EQ(KeyCap("⌥", false, true).sizeHint(), QSize(16, 16));
    const double spaceWidth = QFontMetricsF(KeyCap::font().qfont()).horizontalAdvance("Space");
    // The text is padded by 4 on both sides, which makes 8, and the sum is rounded up so that the
    // last glyph is not cut.
    EXPECT_EQ(KeyCap("Space", false, false).sizeHint(), QSize(int(std::ceil(spaceWidth + 8)), 18));
}

TEST(KeyCap, TextIsCaptionTwoAtMediumWeight) {
    EXPECT_EQ(KeyCap::font(), Font::system(10, FontWeight::medium));
}

TEST(KeyCap, OutlineAndFillColoursFollowTheAppearance) {
    struct Case {
        bool filled;
        bool dark;
        QColor edge;  // the middle of the top edge
    };
    // Alphas are shares of 255: 18 % is 45.9, so 46, and 10 % is 25.5, so 26.
    const Case cases[] = {
        {false, false, QColor(0, 0, 0, 46)},        // black 18 %
        {false, true, QColor(255, 255, 255, 51)},   // white 20 %
        {true, false, QColor(0, 0, 0, 20)},         // black 8 %
        {true, true, QColor(255, 255, 255, 26)},    // white 10 %
    };
    for (const Case& c : cases) {
        // A wide text keeps the middle of the top edge well away from the rounded corners.
        KeyCap cap("Space", c.filled, false);
        cap.resize(cap.sizeHint());
        const QImage image = render(cap, c.dark);
        EXPECT_TRUE(near(image.pixelColor(image.width() / 2, 0), c.edge, 4))
            << c.filled << c.dark << " got " << image.pixelColor(image.width() / 2, 0).name(QColor::HexArgb).toStdString();
        // An outline cap is clear inside; only the line is drawn.
        if (!c.filled) {
            // Halfway down and inside the 4 points of left padding, so neither the line nor a
            // letter can touch this pixel.
            EXPECT_EQ(image.pixelColor(2, 9).alpha(), 0);
        }
    }
}

TEST(KeyCap, TextIsSixtyPercentOfTheSchemesInk) {
    EXPECT_EQ(KeyCap::textColor().qcolor(false), QColor::fromRgbF(0, 0, 0, 0.6f));
    EXPECT_EQ(KeyCap::textColor().qcolor(true), QColor::fromRgbF(1, 1, 1, 0.6f));
}

TEST(KeyCaps, AnEmptyListDrawsNothing) {
    KeyCaps caps({}, false, false);
    EXPECT_TRUE(caps.caps().empty());
    EXPECT_EQ(caps.sizeHint(), QSize(0, 0));
}

TEST(KeyCaps, CapsSitTwoPointsApartInOrderAndMayRepeat) {
    KeyCaps caps({"⌥", "⌥", "Space"}, true, true);
    // The caps get their places from the layout, which has to run before their geometry is read.
    caps.show();
    ASSERT_EQ(caps.caps().size(), 3u);
    for (const KeyCap* cap : caps.caps()) {
        EXPECT_TRUE(cap->isFilled());
        EXPECT_TRUE(cap->isSmall());
    }
    EXPECT_EQ(caps.caps()[0]->text(), "⌥");
    EXPECT_EQ(caps.caps()[1]->text(), "⌥");
    // QRect::right() is the last pixel inside, hence the extra 1: a cap over pixels 0 to 15 and
    // the next from 18 give 18 - 15 - 1 = 2.
    EXPECT_EQ(caps.caps()[1]->geometry().left() - caps.caps()[0]->geometry().right() - 1, 2);
    EXPECT_EQ(caps.caps()[2]->geometry().left() - caps.caps()[1]->geometry().right() - 1, 2);
    EXPECT_EQ(caps.height(), 16);
}

}  // namespace
}  // namespace norvale
