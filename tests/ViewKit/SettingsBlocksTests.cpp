/*
 * Checks the small settings views in two ways: by asking them for their measures, fonts, colours
 * and accessible names, and by drawing them offscreen and reading single pixels. Layout tests
 * first resize a view to its sizeHint(), because rectangles and pixel positions are read at the
 * current size. render() sets the appearance and paints on a transparent ground, so an alpha of
 * zero means the view left that spot unpainted. Expected text widths are measured with the same
 * font the view uses, so they hold whatever font the machine supplies.
 */
#include "Support/Render.h"
#include "Runtime/TestLoop.h"
#include "Support/SimulatedMac.h"
#include "ViewKit/BrandLink.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/InlineKeys.h"
#include "ViewKit/PillButton.h"
#include "ViewKit/ShortcutLine.h"
#include "ViewKit/SidebarRow.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace norvale {
namespace {

using testing::near;
using testing::render;

// ----- SidebarRow -----

TEST(SidebarRow, ReadsAsItsTitleOrTitleCommaDetail) {
    EXPECT_EQ(SidebarRow::accessibilityLabel("General", std::nullopt), "General");
    EXPECT_EQ(SidebarRow::accessibilityLabel("Browsers", "3 found"), "Browsers, 3 found");
    SidebarRow row("Pins", "2 pinned", "pin.fill", Color::rgb255(229, 56, 59), true, [] {});
    EXPECT_EQ(row.accessibleName(), "Pins, 2 pinned");
    EXPECT_TRUE(row.isChecked());  // the selected trait
}

TEST(SidebarRow, LaysOutBadgeAndTextsWithTheirPaddings) {
    SidebarRow row("General", std::nullopt, "gearshape.fill", Color::rgb255(142, 142, 147), false, [] {});
    row.resize(220, row.sizeHint().height());
    row.show();
    // Of the 220 points, 8 stay clear on each side, which leaves a button 204 wide. The badge
    // starts 8 further in, at 16, and the title 12 past the badge, at 52. With a height of 34 the
    // badge lands at y = (34 - 24) / 2 = 5.
    EXPECT_EQ(row.buttonRect(), QRectF(8, 0, 204, row.height()));
    EXPECT_EQ(row.badge()->geometry(), QRect(16, (row.height() - 24) / 2, 24, 24));
    EXPECT_EQ(row.titleRect().left(), 16 + 24 + 12);
    // Five above and below the tallest of badge and texts.
    EXPECT_EQ(row.sizeHint().height(), 34);
    EXPECT_FALSE(row.detailRect().has_value());
}

TEST(SidebarRow, DetailSitsOnePointUnderTheTitle) {
    SidebarRow row("Browsers", "Automation", "globe", Color::rgb255(42, 120, 214), false, [] {});
    row.resize(220, row.sizeHint().height());
    ASSERT_TRUE(row.detailRect().has_value());
    EXPECT_DOUBLE_EQ(row.detailRect()->top(), row.titleRect().bottom() + 1);
    EXPECT_EQ(SidebarRow::detailFont(), Font::system(10));
}

TEST(SidebarRow, SelectionSetsWeightColoursAndBackground) {
    EXPECT_EQ(SidebarRow::titleFont(true).weight, FontWeight::semibold);
    EXPECT_EQ(SidebarRow::titleFont(false).weight, FontWeight::medium);
    EXPECT_EQ(SidebarRow::titleFont(false).size, 13);
    // The argument of qcolor() is the dark flag: a selected title is near black in the dark
    // appearance and white in the light one.
    EXPECT_EQ(SidebarRow::titleColor(true).qcolor(true), QColor::fromRgbF(0.08f, 0.08f, 0.08f));
    EXPECT_EQ(SidebarRow::titleColor(true).qcolor(false), QColor(Qt::white));
    EXPECT_EQ(SidebarRow::titleColor(false), Theme::primary().opacity(0.86));

    SidebarRow selected("About", std::nullopt, "info", Color::rgb255(110, 110, 115), true, [] {});
    selected.resize(220, selected.sizeHint().height());
    for (bool dark : {false, true}) {
        const QImage image = render(selected, dark);
        // y = 2 is inside the button but above the texts, which keep 5 clear at the top, and x =
        // 150 is far from the rounded corners, so only the background shows there. x = 4 falls in
        // the outer padding of 8.
        EXPECT_TRUE(near(image.pixelColor(150, 2), Theme::brand().qcolor(dark))) << dark;
        EXPECT_EQ(image.pixelColor(4, 10).alpha(), 0);  // the outer padding stays clear
    }
    SidebarRow plain("About", std::nullopt, "info", Color::rgb255(110, 110, 115), false, [] {});
    plain.resize(220, plain.sizeHint().height());
    EXPECT_EQ(render(plain, false).pixelColor(150, 2).alpha(), 0);
}

TEST(SidebarRow, TheWholeRoundedRectangleTakesTheClickButNotTheOuterPadding) {
    int clicks = 0;
    SidebarRow row("General", std::nullopt, "gearshape.fill", Color::rgb255(142, 142, 147), false,
                   [&] { ++clicks; });
    row.resize(220, row.sizeHint().height());
    row.show();
    // The button spans x from 8 to 212, so 200 hits it, while the later click at 3 misses and must
    // leave the count at 1.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 4));  // empty space right of the title
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(3, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(row.isChecked());  // the row shows the selection it is given
}

// ----- PillStyle -----

TEST(PillStyle, HeightsAboveThirtyUseTheLargeMetrics) {
    struct Case {
        double height;
        double fontSize;
        double padding;
    };
    // 30 itself still takes the small metrics and 30.5 already the large ones, so the bound is
    // strict. At 38 the label is measured at 14 points and the pill is 2 * 20 = 40 wider than it.
    const Case cases[] = {{30, 12.5, 13}, {30.5, 14, 20}, {24, 12.5, 13}, {38, 14, 20}};
    for (const Case& c : cases) {
        const PillStyle style{true, c.height, Theme::brand()};
        EXPECT_EQ(style.font(), Font::system(c.fontSize, FontWeight::semibold)) << c.height;
        EXPECT_EQ(style.horizontalPadding(), c.padding) << c.height;
        const double labelWidth = QFontMetricsF(style.font().qfont()).horizontalAdvance("Continue");
        EXPECT_DOUBLE_EQ(style.size("Continue").width(), labelWidth + 2 * c.padding);
        EXPECT_EQ(style.size("Continue").height(), c.height);  // a minimum height, met by the label
    }
}

TEST(PillStyle, BackgroundAndLabelFollowFillAndPressedState) {
    const Color tint = Color::rgb255(42, 120, 214);
    const PillStyle filled{true, 30, tint};
    const PillStyle plain{false, 30, tint};
    EXPECT_EQ(filled.background(false), tint);
    EXPECT_EQ(filled.background(true), tint.opacity(0.8));
    EXPECT_EQ(plain.background(false), Theme::primary().opacity(0.10));
    EXPECT_EQ(plain.background(true), Theme::primary().opacity(0.20));
    EXPECT_EQ(filled.labelColor(), Color::white());
    EXPECT_EQ(plain.labelColor(), Theme::primary());
}

TEST(PillStyle, PressedAndDisabledButtonsDrawAsTheStyleSays) {
    const Color tint = Color::rgb255(42, 120, 214);
    PillButton button("Go", PillStyle{true, 30, tint});
    button.resize(button.sizeHint());
    // At half height the capsule reaches the left edge, and x = 4 lies within the 13 of padding
    // before the label.
    const QPoint inside(4, button.height() / 2);  // inside the capsule, clear of the label
    EXPECT_TRUE(near(render(button, false).pixelColor(inside), QColor(42, 120, 214)));
    button.setDown(true);
    // The pressed opacity of 0.8 gives an alpha of 0.8 * 255 = 204. The button is released again
    // before it is disabled, so the 115 expected there, about 45 percent of 255, is measured
    // without the pressed fade.
    EXPECT_TRUE(near(render(button, false).pixelColor(inside), QColor(42, 120, 214, 204)));
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_TRUE(near(render(button, false).pixelColor(inside), QColor(42, 120, 214, 115)));
    EXPECT_EQ(render(button, false).pixelColor(0, 0).alpha(), 0);  // a capsule, not a rectangle
}

TEST(PillStyle, OnlyTheCapsuleTakesTheClick) {
    int clicks = 0;
    PillButton button("Open System Settings", PillStyle{false, 30, Theme::brand()});
    button.resize(button.sizeHint());
    button.show();
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // At height 30 the corner arc has a radius of 15 around (15, 15). The point (1, 1) is about
    // 19.8 from that centre, so it is inside the widget but outside the capsule.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() / 2));
    EXPECT_EQ(clicks, 1);
}

// ----- StateChip -----

TEST(StateChip, SymbolAndColourFollowTheState) {
    const Color accent = Color::rgb255(125, 91, 240);
    struct Case {
        StateChip::State state;
        std::optional<Color> accent;
        std::string symbol;
        Color colour;
    };
    // An accent recolours a done chip and leaves its symbol alone. The off case passes one too and
    // still gets the secondary colour.
    const Case cases[] = {
        {StateChip::State::done, std::nullopt, "checkmark.circle.fill", Theme::good()},
        {StateChip::State::done, accent, "checkmark.circle.fill", accent},
        {StateChip::State::pending, std::nullopt, "circle.dashed", Theme::secondary()},
        {StateChip::State::off, accent, "circle.dashed", Theme::secondary()},
        {StateChip::State::attention, std::nullopt, "exclamationmark.circle.fill", Theme::warning()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateChip::symbol(c.state), c.symbol);
        EXPECT_EQ(StateChip::colour(c.state, c.accent), c.colour);
    }
}

TEST(StateChip, IsTwentyTwoHighWithNinePointsEachSideOnATwelvePercentCapsule) {
    StateChip chip("Allowed", StateChip::State::done);
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.height(), 22);
    EXPECT_EQ(chip.symbolRect().left(), 9);
    EXPECT_DOUBLE_EQ(chip.textRect().left(), chip.symbolRect().right() + 5);
    // The widget's width is a whole number while a text width can be fractional, so the right
    // margin may differ from 9 by up to one.
    EXPECT_NEAR(chip.width() - chip.textRect().right(), 9, 1);
    EXPECT_EQ(chip.accessibleName(), "Allowed");
    const QImage image = render(chip, true);
    // Between the symbol and the text only the capsule shows.
    const QPoint gap(int(chip.symbolRect().right() + 2.5), 2);
    // At 12 percent the alpha is about 31 of 255, and the premultiplied picture keeps only that
    // many steps per channel. One step is roughly 8 in the converted colour, so rounding can shift
    // a channel by about 4, hence the wider tolerance.
    EXPECT_TRUE(near(image.pixelColor(gap), Theme::good().opacity(0.12).qcolor(true), 4));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// ----- InlineKeys and ShortcutLine -----

TEST(InlineKeys, CapsHaveAMinimumSideOfSixteenPlusTwoPointsEachSide) {
    InlineKeys keys({"⌥", "1", "Space"});
    keys.resize(keys.sizeHint());
    const auto caps = keys.capRects();
    ASSERT_EQ(caps.size(), 3u);
    EXPECT_EQ(caps[0].size(), QSizeF(20, 16));
    EXPECT_EQ(caps[1].left(), caps[0].right() + 2);
    const double spaceWidth = QFontMetricsF(InlineKeys::font().qfont()).horizontalAdvance("Space");
    // The minimum applies to the text before the side padding is added: a text 30 wide would give
    // a cap of 34, a text 9 wide one of 20.
    EXPECT_DOUBLE_EQ(caps[2].width(), std::max(16.0, spaceWidth) + 4);
    EXPECT_EQ(keys.height(), 16);
}

TEST(InlineKeys, ReadAsTheKeyTextsWithOneSpace) {
    EXPECT_EQ(InlineKeys({"⌥", "1"}).accessibleName(), "⌥ 1");
}

TEST(InlineKeys, FillAndLineAreFaintPrimaryInk) {
    EXPECT_EQ(InlineKeys::fill(), Theme::primary().opacity(0.08));
    EXPECT_EQ(InlineKeys::line(), Theme::primary().opacity(0.12));
    InlineKeys keys({"⌘"});
    keys.resize(keys.sizeHint());
    const QImage image = render(keys, false);
    // The line lies over the fill along the edge; inside, away from the text, only the fill shows.
    const double fillAlpha = 0.85 * 0.08, lineAlpha = 0.85 * 0.12;
    EXPECT_NEAR(image.pixelColor(10, 0).alpha(), 255 * (fillAlpha + lineAlpha * (1 - fillAlpha)), 3);
    EXPECT_TRUE(near(image.pixelColor(3, 8), Theme::primary().opacity(0.08).qcolor(false), 4));
}

TEST(ShortcutLine, EmptyTextsAreLeftOutAndTheRestSitsFourPointsApart) {
    ShortcutLine onlyKeys("", {"⌥", "Space"}, "");
    onlyKeys.adjustSize();
    // An empty text creates no label, and no gap is kept for it either: the line is exactly as
    // large as its keys.
    EXPECT_EQ(onlyKeys.beforeLabel(), nullptr);
    EXPECT_EQ(onlyKeys.afterLabel(), nullptr);
    EXPECT_EQ(onlyKeys.size(), onlyKeys.keys()->sizeHint());

    ShortcutLine sentence("Press", {"⌥", "Space"}, "to search");
    sentence.adjustSize();
    ASSERT_NE(sentence.beforeLabel(), nullptr);
    ASSERT_NE(sentence.afterLabel(), nullptr);
    // QRect::right() is the last column inside, x + width - 1, hence the extra 1. A label at 0
    // that is 30 wide has right() 29, and keys at 34 then give 34 - 29 - 1 = 4.
    EXPECT_EQ(sentence.keys()->x() - sentence.beforeLabel()->geometry().right() - 1, 4);
    EXPECT_EQ(sentence.afterLabel()->x() - sentence.keys()->geometry().right() - 1, 4);
    // Kept at its ideal size: the texts are neither wrapped nor cut.
    EXPECT_EQ(sentence.beforeLabel()->size(), sentence.beforeLabel()->sizeHint());
    EXPECT_EQ(sentence.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

// ----- BrandLink -----

TEST(BrandLink, AClickOpensTheAddressThroughTheWorkspace) {
    TestLoop loop;
    testing::SimulatedMac mac;
    BrandLink link("Website", "https://norvale.example/help?from=about", Font::system(12), Theme::brand());
    link.resize(link.sizeHint());
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
    // The loop runs dry before the record is read, so an opening that was posted rather than made
    // at once is counted too. The comparison with a one-element list then also proves that one
    // click opens the address once.
    loop.runUntilIdle();
    std::vector<std::string> opened;
    for (const auto& call : mac.desktop().calls())
        if (call.kind == sim::SimDesktop::CallKind::openURL) opened.push_back(call.name);
    EXPECT_EQ(opened, std::vector<std::string>{"https://norvale.example/help?from=about"});
    EXPECT_EQ(link.toolTip(), "https://norvale.example/help?from=about");
}

TEST(BrandLink, IsUnderlinedOnlyWhileThePointerIsOver) {
    BrandLink link("Website", "https://norvale.example", Font::system(12), Theme::brand());
    link.resize(link.sizeHint());
    EXPECT_FALSE(link.isHovered());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.isHovered());
    const QImage hovered = render(link, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.isHovered());
    const QImage plain = render(link, false);
    // Both pictures share size and appearance, so the difference comes from the hover state.
    EXPECT_NE(hovered, plain);
    // The text is drawn in the tint.
    bool sawTint = false;
    // near() compares alpha as well, so faint pixels at the letters' edges do not count. The scan
    // stops at the first pixel that matches.
    for (int y = 0; y < plain.height() && !sawTint; ++y)
        for (int x = 0; x < plain.width() && !sawTint; ++x)
            sawTint = near(plain.pixelColor(x, y), Theme::brand().qcolor(false), 6);
    EXPECT_TRUE(sawTint);
}

}  // namespace
}  // namespace norvale
