/*
 * Paints an icon badge through a painter whose opacity can be changed later; a change asks for a
 * repaint, and the same value again does nothing.
 */
#include "Welcome/DimmableBadge.h"

#include "Platform/Qt/QtAppearance.h"
#include "ViewKit/IconBadge.h"

#include <QPainter>

#include <cmath>

namespace norvale {

DimmableBadge::DimmableBadge(std::string symbol, Color tint, double size, QWidget* parent)
    : QWidget(parent), symbol(std::move(symbol)), tint(tint), side(size) {
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

void DimmableBadge::setOpacity(double opacity) {
    if (drawnOpacity == opacity) return;
    drawnOpacity = opacity;
    update();
}

void DimmableBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Must be set before the badge is drawn, since it applies to later drawing.
    painter.setOpacity(drawnOpacity);
    IconBadge::draw(painter, QRectF(0, 0, side, side), symbol, tint, QtAppearance::shared().isDark(this));
}

}  // namespace norvale
