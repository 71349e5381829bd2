/*
 * Keeps the hover flag from enter and leave events, setting it before `hoverChanged` so an
 * override reads the new state. A left release outside the area, or without an `onClick`, does
 * nothing.
 */
#include "Panel/Views/HoverArea.h"

#include <QMouseEvent>

namespace norvale {

HoverArea::HoverArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

void HoverArea::enterEvent(QEnterEvent*) {
    hovering = true;
    hoverChanged();
}

void HoverArea::leaveEvent(QEvent*) {
    hovering = false;
    hoverChanged();
}

void HoverArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

}  // namespace norvale
