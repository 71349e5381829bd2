/*
 * Paints the window colour, then two radial accent washes over it, each anchored to a corner of
 * the current size so that they follow a resize.
 */
#include "Welcome/StepGround.h"

#include "ViewKit/Theme.h"
#include "Welcome/WelcomePaint.h"

#include <QPainter>
#include <QRadialGradient>

namespace norvale {

StepGround::StepGround(QWidget* parent) : QWidget(parent) {}

void StepGround::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::windowGround().in(this));
    const QColor accent = Theme::brand().in(this);
    auto at = [&accent](double opacity) { return WelcomePaint::faded(accent, opacity); };

    QRadialGradient top(QPointF(width(), 0), topRadius);
    // Opacity falls linearly between stops: 160 from the corner, a quarter of the radius, it is
    // 0.125. Past the radius the last stop, fully clear, carries on.
    top.setColorAt(0, at(0.2));
    top.setColorAt(0.5, at(0.05));
    top.setColorAt(1, at(0));
    painter.fillRect(rect(), top);

    QRadialGradient bottom(QPointF(0, height()), bottomRadius);
    bottom.setColorAt(0, at(0.07));
    bottom.setColorAt(1, at(0));
    painter.fillRect(rect(), bottom);
}

}  // namespace norvale
