#pragma once

// The look of the standard controls in every window (push buttons, pop-up pickers, text fields, menus,
// and the labels of check boxes and switches), drawn the way the Mac draws its own in the light and the dark
// appearance: rounded controls on the appearance's own fills, never Qt's plain light boxes on a dark
// window. Colours are resolved for the appearance each control is drawn in, so one style serves both.
// The composition root installs it on the application.

#include <QProxyStyle>

class QApplication;

namespace norvale {

class PlatformStyle : public QProxyStyle {
public:
    static constexpr double kControlRadius = 6;

    PlatformStyle();

    // Gives the application this style.
    static void install(QApplication& application);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

}  // namespace norvale
