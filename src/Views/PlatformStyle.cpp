/*
 * Paints button faces, text fields, menu grounds and the face of combo boxes itself, and leaves
 * the remaining drawing to Qt's Fusion style. Each override picks out the elements it handles and
 * passes the others on to QProxyStyle. Where the base style still draws on top, it receives a copy
 * of the option whose palette resolved() has filled for the widget's appearance, so the caller's
 * option stays as it was. Buttons and combo boxes share drawFace(), which keeps the two alike.
 */
#include "Views/PlatformStyle.h"

#include "Views/Color.h"
#include "Views/ContinuousShape.h"
#include "Views/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace norvale {

namespace {

// A control's face: white on light with a faint edge, a lighter grey on dark.
const Color face({1, 1, 1, 1}, {1, 1, 1, 0.16});
// Pressing darkens a light control with 6% black but lightens a dark one, from 16% white to 24%.
const Color pressedFace({0, 0, 0, 0.06}, {1, 1, 1, 0.24});
const Color edge({0, 0, 0, 0.14}, {1, 1, 1, 0.06});
const Color fieldGround({1, 1, 1, 1}, {1, 1, 1, 0.06});
const Color label({0, 0, 0, 0.85}, {1, 1, 1, 0.85});
const Color menuGround(0xF6F6F6, 0x2C2C2E);

// The fill goes down first and the edge over it. A default button takes the brand colour instead
// of either face, so its pressed state has to come from darkening that colour. The save and
// restore keep the antialiasing hint from leaking into the caller's later drawing.
void drawFace(QPainter* painter, const QRectF& bounds, const QWidget* widget, bool pressed, bool isDefault) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half a unit comes off each side: bounds of 100 by 24 give a fill of 99 by 23.
    const QRectF inner = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isDefault ? Theme::brand().in(widget) : (pressed ? pressedFace : face).in(widget);
    if (isDefault && pressed) fill = fill.darker(115);
    painter->fillPath(ContinuousShape::roundedRect(inner, PlatformStyle::kControlRadius), fill);
    painter->strokePath(ContinuousShape::strokeBorder(bounds, PlatformStyle::kControlRadius, 1), QPen(edge.in(widget), 1));
    painter->restore();
}

// The option with its text colours resolved for the widget's appearance.
template <typename Option>
Option resolved(const Option& option, const QWidget* widget, bool onAccent = false) {
    // The template keeps the option's concrete type; a copy made as a plain QStyleOption would
    // lose the button, menu or combo box fields.
    Option copy = option;
    const QColor text = onAccent ? QColor(Qt::white) : label.in(widget);
    // Controls take their text from different palette roles, so all three get the same colour.
    copy.palette.setColor(QPalette::ButtonText, text);
    copy.palette.setColor(QPalette::WindowText, text);
    copy.palette.setColor(QPalette::Text, text);
    copy.palette.setColor(QPalette::Base, fieldGround.in(widget));
    copy.palette.setColor(QPalette::Window, menuGround.in(widget));
    copy.palette.setColor(QPalette::Highlight, Theme::brand().in(widget));
    copy.palette.setColor(QPalette::HighlightedText, Qt::white);
    return copy;
}

}  // namespace

// The proxy takes ownership of the Fusion style created here.
PlatformStyle::PlatformStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// The application takes ownership of the style, so it is not deleted here.
void PlatformStyle::install(QApplication& application) { application.setStyle(new PlatformStyle); }

void PlatformStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonCommand: {
        // State_On counts as pressed too, so a checked toggle button keeps the pressed face.
        const bool pressed = option->state & (State_Sunken | State_On);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The cast gives null for an option of another type, which is then drawn as an ordinary
        // button.
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        drawFace(painter, option->rect, widget, pressed, isDefault);
        return;
    }
    case PE_PanelLineEdit: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(option->rect);
        painter->fillPath(ContinuousShape::roundedRect(bounds, 5), fieldGround.in(widget));
        const QColor ring = (option->state & State_HasFocus) ? Theme::brand().in(widget) : edge.in(widget);
        painter->strokePath(ContinuousShape::strokeBorder(bounds, 5, 1), QPen(ring, 1));
        painter->restore();
        return;
    }
    // PE_PanelLineEdit has already stroked the ring; passing this on would let the base style add
    // its own frame.
    case PE_FrameLineEdit: return;
    case PE_PanelMenu:
    case PE_FrameMenu: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(ContinuousShape::roundedRect(QRectF(option->rect), 6), menuGround.in(widget));
        painter->restore();
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlatformStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        // Only the label of a default push button turns white, because it lies on the brand fill.
        // Check boxes and radio buttons also come with a QStyleOptionButton and keep the normal
        // label colour.
        const bool onAccent = element == CE_PushButtonLabel && (button->features & QStyleOptionButton::DefaultButton);
        QStyleOptionButton copy = resolved(*button, widget, onAccent);
        QProxyStyle::drawControl(element, &copy, painter, widget);
        return;
    }
    if (const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem copy = resolved(*menuItem, widget);
        QProxyStyle::drawControl(element, &copy, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void PlatformStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
    if (control == CC_ComboBox) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            // A pop-up picker has the push button's face, with the system's arrow.
            drawFace(painter, option->rect, widget, option->state & State_Sunken, false);
            QStyleOptionComboBox copy = resolved(*combo, widget);
            // The face is already painted, so the copy asks the base style for no frame of its
            // own.
            copy.subControls &= ~SC_ComboBoxFrame;
            copy.frame = false;
            QProxyStyle::drawComplexControl(control, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace norvale
