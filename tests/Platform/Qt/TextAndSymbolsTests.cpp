/*
 * Checks the two sources of drawn text: the interface font with its style sizes, and the icon font
 * that stands for the system's symbols. Font tests ask Qt which font it really resolved, and
 * symbol tests go from a name to a code point and then look for that glyph in the font file
 * itself. A symbol name used by a view therefore needs both a mapping and a glyph.
 */
#include "Platform/Qt/Font.h"
#include "Platform/Qt/SystemSymbols.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(Font, TextStylesHaveTheSystemsSizes) {
    struct Case {
        TextStyle style;
        double size;
    };
    const Case cases[] = {
        {TextStyle::body, 13},    {TextStyle::callout, 12}, {TextStyle::subheadline, 11},
        {TextStyle::caption, 10}, {TextStyle::caption2, 10}, {TextStyle::title3, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(Font::pointSize(c.style), c.size);
}

TEST(Font, IsInterAtOnePixelPerPoint) {
    const QFont font = Font::system(13, FontWeight::semibold).qfont();
    // QFontInfo describes the font Qt actually matched, so a missing Inter would show here as the
    // family used in its place.
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // Measured in pixels, so 13 points must give 13 pixels whatever the screen's resolution.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(Font::style(TextStyle::title3).qfont()).pixelSize(), 15);
    EXPECT_EQ(QFontInfo(Font::style(TextStyle::caption2).qfont()).pixelSize(), 10);
}

TEST(SystemSymbols, EveryNameTheViewsUseHasAGlyphInTheIconFont) {
    // A view that starts using another symbol should have its name added here, or a missing glyph
    // goes unnoticed.
    const char* names[] = {
        "arrow.down.circle.fill", "arrow.uturn.backward", "battery.75percent", "checkmark.circle.fill",
        "chevron.left", "chevron.left.forwardslash.chevron.right", "chevron.right", "circle.dashed",
        "clock.arrow.circlepath", "command", "doc.text.fill", "ellipsis", "envelope.fill",
        "exclamationmark.circle.fill", "gearshape.fill", "globe", "hand.raised.fill", "info",
        "keyboard.fill", "macwindow", "macwindow.on.rectangle", "magnifyingglass", "minus.circle",
        "moon.fill", "pencil", "pencil.and.outline", "pin.fill", "power", "rectangle.and.text.magnifyingglass",
        "rectangle.split.3x1.fill", "speaker.wave.2.fill", "square.on.square.fill", "terminal.fill", "wifi",
        "xmark",
    };
    // Loaded straight from the file, so no other installed font can fill in for a missing glyph.
    // The size of 16 has no bearing on the result.
    const QRawFont raw(SystemSymbols::fontPath(), 16);
    ASSERT_TRUE(raw.isValid());
    for (const char* name : names) {
        const auto glyph = SystemSymbols::codepoint(name);
        // Fatal, because the next line reads the value.
        ASSERT_TRUE(glyph.has_value()) << name;
        EXPECT_TRUE(raw.supportsCharacter(QChar(*glyph))) << name;
    }
}

TEST(SystemSymbols, AnUnknownNameDrawsNothing) {
    EXPECT_FALSE(SystemSymbols::codepoint("no.such.symbol").has_value());
    // Callers can draw the text without checking the name first: an unknown one gives an empty
    // string.
    EXPECT_TRUE(SystemSymbols::text("no.such.symbol").isEmpty());
}

}  // namespace
}  // namespace norvale
