#pragma once

// The look of the standard controls in every window (push buttons, pop-up pickers, text fields, menus,
// check boxes, and the labels of check boxes and switches), drawn the way the Mac draws its own in the
// light and the dark appearance: rounded controls on the appearance's own fills, in the system font,
// never Qt's plain light boxes on a dark window. Colours are resolved for the appearance each control is
// drawn in, so one style serves both. Menus stand on the floating windows' glass, tinted as the panel is,
// and mark only their chosen line, with a check. The composition root installs it on the application,
// for the program's windows and for its drawings alike.

#include <QProxyStyle>

class QApplication;
class QLineEdit;

namespace norvale {

class PlatformStyle : public QProxyStyle {
public:
    static constexpr double kControlRadius = 6;
    static constexpr int kButtonPadding = 12;
    static constexpr int kButtonHeight = 22;

    PlatformStyle();

    // Gives the application this style, and the system font at the body size as every control's font.
    static void install(QApplication& application);
    // A text field's own colours, which Qt takes from its palette rather than from the style: the
    // primary text and the placeholder's tertiary style of the appearance it is drawn in. Fields call it
    // as they are drawn; it changes the palette only when the appearance changed.
    static void colourField(QLineEdit& field);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // A push button is as wide as its title and the system's padding on both sides, and as high as the
    // system's regular control.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
};

}  // namespace norvale
