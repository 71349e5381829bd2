/*
 * Draws a button and a text field with the platform style in both appearances and checks how light
 * their fill is.
 */
#include "Views/PlatformStyle.h"

#include "Platform/Qt/QtAppearance.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace norvale {
namespace {

// The colour in the middle of the control as drawn in the appearance.
QColor middleOf(QWidget& control, Appearance appearance) {
    QtAppearance::setAppearance(&control, appearance);
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    // The ground is opaque and matches the appearance, so a translucent fill blends with it as it
    // would in a window.
    image.fill(appearance == Appearance::darkAqua ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(4, control.height() / 2);
}

TEST(PlatformStyle, ControlsAreDarkInTheDarkAppearanceAndLightInTheLight) {
    // setStyle() does not take ownership. Declared first, the style is destroyed after both
    // controls that use it.
    PlatformStyle style;
    QPushButton button(QStringLiteral("  "));
    button.setStyle(&style);
    button.resize(120, 24);
    QLineEdit field;
    field.setStyle(&style);
    field.resize(120, 24);
    for (QWidget* control : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&field)}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_LT(middleOf(*control, Appearance::darkAqua).lightness(), 110);
        EXPECT_GT(middleOf(*control, Appearance::aqua).lightness(), 230);
    }
}

}  // namespace
}  // namespace norvale
