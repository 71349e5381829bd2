/*
 * Draws standard controls by layering its own shapes over Qt's Fusion style. drawPrimitive paints
 * faces, field grounds, menu grounds and check marks itself and passes other elements on.
 * drawControl and drawComplexControl mostly hand the work to the base style, but with a copied
 * option whose palette is resolved for the widget's appearance. The colour pairs below are shared
 * by these paths and turned into one colour at each drawing, so no state is kept between paints.
 */
#include "ViewKit/PlatformStyle.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace norvale {

namespace {

// A control's face: white on light with a faint edge, a lighter grey on dark.
const Color face({1, 1, 1, 1}, {1, 1, 1, 0.16});
// Pressing darkens the face on light and brightens it on dark, where the white goes from 0.16 to
// 0.24.
const Color pressedFace({0, 0, 0, 0.06}, {1, 1, 1, 0.24});
const Color edge({0, 0, 0, 0.14}, {1, 1, 1, 0.06});
const Color fieldGround({1, 1, 1, 1}, {1, 1, 1, 0.06});
const Color label({0, 0, 0, 0.85}, {1, 1, 1, 0.85});

// A menu's ground: the glass with the panel's tint over it, as one opaque colour.
QColor menuGround(const QWidget* widget) {
    const QColor glass = GlassView::material().in(widget);
    const QColor tint = GlassView::tint().in(widget);
    const double over = tint.alphaF();
    // Mixes each channel by the tint's alpha: 0.2 under 1.0 at alpha 0.25 gives 0.2 * 0.75 + 1.0 *
    // 0.25 = 0.4. The glass's own alpha is not used, and fromRgbF leaves the result opaque.
    auto blend = [over](double under, double top) { return under * (1 - over) + top * over; };
    return QColor::fromRgbF(float(blend(glass.redF(), tint.redF())), float(blend(glass.greenF(), tint.greenF())),
                            float(blend(glass.blueF(), tint.blueF())));
}

// A check mark, as the Mac marks the chosen line of a menu.
void drawCheck(QPainter* painter, const QRectF& box, const QColor& colour) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark is a centred square, so it keeps its shape in a box that is not square.
    const double side = std::min(box.width(), box.height()) * 0.7;
    const QRectF mark(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // With y growing downwards, a mark 10 wide runs from (0, 5.5) down to (3.8, 9.2) and up to
    // (10, 1).
    painter->drawPolyline(QPolygonF({QPointF(mark.left(), mark.top() + side * 0.55),
                                     QPointF(mark.left() + side * 0.38, mark.bottom() - side * 0.08),
                                     QPointF(mark.right(), mark.top() + side * 0.1)}));
    painter->restore();
}

// Shared by push buttons and pop-up pickers. A default button takes the brand colour whether or
// not it is pressed, and pressing then darkens that colour instead of choosing the pressed face.
void drawFace(QPainter* painter, const QRectF& bounds, const QWidget* widget, bool pressed, bool isDefault) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The fill is drawn half a unit inside the bounds, so it does not reach past the outline at
    // the outer edge.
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
    // The caller's option is const, so the colours go into a copy. Being a template, this keeps
    // the concrete option type, which the base style needs when it casts the option back.
    Option copy = option;
    const QColor text = onAccent ? QColor(Qt::white) : label.in(widget);
    copy.palette.setColor(QPalette::ButtonText, text);
    copy.palette.setColor(QPalette::WindowText, text);
    copy.palette.setColor(QPalette::Text, text);
    copy.palette.setColor(QPalette::Base, fieldGround.in(widget));
    copy.palette.setColor(QPalette::Window, menuGround(widget));
    copy.palette.setColor(QPalette::Highlight, Theme::brand().in(widget));
    copy.palette.setColor(QPalette::HighlightedText, Qt::white);
    return copy;
}

}  // namespace

// The proxy style takes ownership of the Fusion style it is given.
PlatformStyle::PlatformStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void PlatformStyle::install(QApplication& application) {
    // The application takes ownership of the style, so it is not deleted here.
    application.setStyle(new PlatformStyle);
    QApplication::setFont(Font::style(TextStyle::body).qfont());
}

void PlatformStyle::colourField(QLineEdit& field) {
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text, label.in(&field));
    palette.setColor(QPalette::PlaceholderText, Theme::tertiary().in(&field));
    // Setting a palette sends a change event and asks for a repaint. As this runs while a field is
    // being drawn, setting an equal palette each time would keep the field repainting.
    if (palette != field.palette()) field.setPalette(palette);
}

void PlatformStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    // Cases that return have drawn the whole element; the rest break out and reach the base style
    // at the end.
    switch (element) {
    case PE_PanelButtonCommand: {
        // A checkable button that is switched on looks the same as one held down.
        const bool pressed = option->state & (State_Sunken | State_On);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // An option of another type casts to null and is then drawn as an ordinary button.
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        drawFace(painter, option->rect, widget, pressed, isDefault);
        return;
    }
    case PE_PanelLineEdit: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(option->rect);
        painter->fillPath(ContinuousShape::roundedRect(bounds, 5), fieldGround.in(widget));
        // Focus is shown only by the colour of the ring; its width stays 1, so the field does not
        // shift when it gains focus.
        const QColor ring = (option->state & State_HasFocus) ? Theme::brand().in(widget) : edge.in(widget);
        painter->strokePath(ContinuousShape::strokeBorder(bounds, 5, 1), QPen(ring, 1));
        painter->restore();
        return;
    }
    // The panel case has already drawn the ring, so the base style's frame would be a second one.
    case PE_FrameLineEdit: return;
    case PE_PanelMenu:
        // The whole menu window: a menu is opaque, with no compositor to show rounded corners through.
        painter->fillRect(option->rect, menuGround(widget));
        return;
    case PE_FrameMenu:
        // A hairline keeps it apart from the glass it opens over, where no shadow can.
        painter->save();
        painter->setPen(QPen(edge.in(widget), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    case PE_IndicatorCheckBox: {
        // The same element serves check boxes and checkable menu lines, so the widget decides
        // which is meant. A null widget fails the cast and is drawn as a check box.
        if (qobject_cast<const QMenu*>(widget)) {
            // A menu marks its chosen line and leaves the others plain.
            if (option->state & State_On) drawCheck(painter, QRectF(option->rect), label.in(widget));
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = option->state & State_On;
        painter->fillPath(ContinuousShape::roundedRect(box, 3.5), on ? Theme::brand().in(widget) : face.in(widget));
        // Only an empty box needs the edge; a checked one stands out by its brand fill.
        if (!on) painter->strokePath(ContinuousShape::strokeBorder(QRectF(option->rect), 3.5, 1), QPen(edge.in(widget), 1));
        painter->restore();
        if (on) drawCheck(painter, QRectF(option->rect), Qt::white);
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlatformStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    // The option's type decides the branch, not the element, so the labels of check boxes are
    // recoloured here too.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        // White text is only for the title on a default button's brand fill. Other elements that
        // use a button option keep the normal label colour.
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
            // The frame is cleared in the copy, as the face above stands in for it; the caller's
            // option stays unchanged.
            copy.subControls &= ~SC_ComboBoxFrame;
            copy.frame = false;
            QProxyStyle::drawComplexControl(control, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QSize PlatformStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                      const QWidget* widget) const {
    // A title of 60 by 14 gives 60 + 2 * 12 = 84 wide and max(20, 22) = 22 high; a title 20 high
    // raises the button to 26. Other content types keep the base style's size.
    if (type == CT_PushButton) return {contents.width() + 2 * kButtonPadding, std::max(contents.height() + 6, kButtonHeight)};
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

}  // namespace norvale
