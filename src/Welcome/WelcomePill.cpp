/*
 * A capsule-shaped button that paints itself, while QAbstractButton handles pressing and clicking.
 * The filled flag picks both the background and the label colour, and the static colour functions
 * depend on their arguments alone. Its size policy is fixed, so sizeHint decides the size in a
 * layout.
 */
#include "Welcome/WelcomePill.h"

#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

WelcomePill::WelcomePill(const QString& label, bool filled, double minimumWidth, QWidget* parent)
    : QAbstractButton(parent), filled(filled), minimumWidth(minimumWidth) {
    setText(label);
    // Set on the widget so that sizeHint measures with the same font that paintEvent draws with.
    setFont(labelFont().qfont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WelcomePill::setFilled(bool on) {
    if (filled == on) return;
    filled = on;
    update();
}

void WelcomePill::setLabel(const QString& label) {
    if (label == text()) return;
    setText(label);
    // The width depends on the text, so the layout has to ask for the size again.
    updateGeometry();
}

Color WelcomePill::labelColour(bool filled) { return filled ? Color::white() : Theme::primary(); }

Color WelcomePill::background(bool filled, bool pressed) {
    if (filled) return Theme::brand().opacity(pressed ? 0.8 : 1);
    return Theme::primary().opacity(pressed ? 0.2 : 0.1);
}

QSize WelcomePill::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Short labels get the minimum width, longer ones grow the pill; rounding up keeps a fraction
    // of the text from being cut off.
    const double width = std::max(minimumWidth, metrics.horizontalAdvance(text()) + 2 * horizontalPadding);
    const double height = std::max(minimumHeight, metrics.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void WelcomePill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to the background and the label together, so a disabled pill fades as a whole.
    painter.setOpacity(opacity(isEnabled()));
    const QRectF bounds = rect();
    painter.fillPath(ContinuousShape::capsule(bounds), background(filled, isDown()).in(this));
    painter.setFont(font());
    painter.setPen(labelColour(filled).in(this));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The whole rectangle takes clicks, including the corners outside the drawn capsule.
bool WelcomePill::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace norvale
