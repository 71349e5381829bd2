/*
 * Wraps a PillStyle in a clickable button: the style supplies size and drawing, the button
 * supplies label, pressed and enabled state.
 */
#include "ViewKit/PillButton.h"

#include "ViewKit/ContinuousShape.h"

#include <QPainter>

#include <cmath>

namespace norvale {

PillButton::PillButton(const QString& label, PillStyle style, QWidget* parent)
    : QAbstractButton(parent), pill(std::move(style)) {
    setText(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize PillButton::sizeHint() const {
    const QSizeF size = pill.size(text());
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// The width may shrink to nothing because draw elides the label; the height may not go below the
// pill's own.
QSize PillButton::minimumSizeHint() const { return {0, int(std::ceil(pill.size(text()).height()))}; }

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pill.draw(painter, rect(), text(), isDown(), isEnabled(), this);
}

bool PillButton::hitButton(const QPoint& position) const {
    // A pixel is tested at its centre, hence the half-unit shift. Clicks in the corners outside
    // the capsule are not taken.
    return ContinuousShape::capsule(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

}  // namespace norvale
