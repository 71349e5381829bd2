/*
 * Checks a Qt style that draws controls for a light or a dark appearance. The helpers render a
 * control, or just a check box indicator, into an image, and the tests judge the pixels by
 * lightness or by whether there are any. Appearance is set on the widget first, and drawing and
 * field colours are then read from it.
 */
#include "ViewKit/PlatformStyle.h"

#include "Platform/Qt/QtAppearance.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QPushButton>

#include <gtest/gtest.h>

namespace norvale {
namespace {

// The colour in the middle of the control as drawn in the appearance.
QColor middleOf(QWidget& control, Appearance appearance) {
    // Has to come before the rendering, which takes its colours from the widget's appearance.
    QtAppearance::setAppearance(&control, appearance);
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(appearance == Appearance::darkAqua ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
    // Without the DrawWindowBackground flag the fill above stays behind the control, so a
    // see-through control is judged against the window colour of its appearance.
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(4, control.height() / 2);
}

TEST(PlatformStyle, ControlsAreDarkInTheDarkAppearanceAndLightInTheLight) {
    // setStyle does not take ownership, so the style is declared first and outlives the controls
    // that use it.
    PlatformStyle style;
    QPushButton button(QStringLiteral("  "));
    button.setStyle(&style);
    button.resize(120, 24);
    QLineEdit field;
    field.setStyle(&style);
    field.resize(120, 24);
    // The casts give both pointers one type, which a braced list in a range loop needs.
    for (QWidget* control : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&field)}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_LT(middleOf(*control, Appearance::darkAqua).lightness(), 110);
        EXPECT_GT(middleOf(*control, Appearance::aqua).lightness(), 230);
    }
}

// What the style draws for a check box's indicator in `widget`, on a clear square.
QImage indicator(const PlatformStyle& style, const QWidget& widget, bool on) {
    // The widget is only passed to the style as context. Nothing is drawn on it, so it needs
    // neither a size nor to be shown.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &widget);
    // An image must not be handed on while a painter is still active on it.
    painter.end();
    return image;
}

// Any trace of alpha counts as drawn, whatever its colour, because the image starts fully clear.
bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) return false;
    return true;
}

TEST(PlatformStyle, AMenuMarksOnlyItsChosenLineWithACheck) {
    PlatformStyle style;
    QMenu menu;
    // The style tells a menu line from a check box by the widget it is given, so an unchecked line
    // draws nothing here, while the same option in a plain window draws a box.
    EXPECT_TRUE(blank(indicator(style, menu, false))) << "no box beside the other lines";
    EXPECT_FALSE(blank(indicator(style, menu, true)));
    // A check box elsewhere keeps its box, on or off.
    QWidget window;
    EXPECT_FALSE(blank(indicator(style, window, false)));
}

TEST(PlatformStyle, TextFieldsTakeTheTextColoursOfTheirAppearance) {
    QLineEdit field;
    for (Appearance appearance : {Appearance::aqua, Appearance::darkAqua}) {
        QtAppearance::setAppearance(&field, appearance);
        // Called again after each change, since the colours are written into the field's palette
        // for the appearance it has at that moment.
        PlatformStyle::colourField(field);
        const bool dark = appearance == Appearance::darkAqua;
        // Light text belongs to the dark appearance and dark text to the light one, with 128 as
        // the middle of the lightness scale.
        EXPECT_EQ(field.palette().color(QPalette::Text).lightness() > 128, dark);
        EXPECT_EQ(field.palette().color(QPalette::PlaceholderText).lightness() > 128, dark);
    }
}

}  // namespace
}  // namespace norvale
