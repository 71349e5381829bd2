/*
 * Fills a one-point strip from `inset` to the widget's right edge in the primary colour at 10 %,
 * resolved for this widget.
 */
#include "Welcome/InsetDivider.h"

#include "ViewKit/Theme.h"

#include <QPainter>

namespace norvale {

InsetDivider::InsetDivider(double inset, QWidget* parent) : QWidget(parent), inset(inset) { setFixedHeight(1); }

void InsetDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(inset, 0, width() - inset, 1), Theme::primary().opacity(0.1).in(this));
}

}  // namespace norvale
