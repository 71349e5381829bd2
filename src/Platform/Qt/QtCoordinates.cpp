#include "Platform/Qt/QtCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace norvale::QtCoordinates {

QRectF toQt(const Rect& frame, double primaryHeight) {
    return {frame.origin.x, primaryHeight - frame.maxY(), frame.size.width, frame.size.height};
}

Rect fromQt(const QRectF& frame, double primaryHeight) {
    return {{frame.x(), primaryHeight - (frame.y() + frame.height())}, {frame.width(), frame.height()}};
}

// A point has no height: the flip is about the primary screen's height alone.
QPointF toQt(const Point& point, double primaryHeight) { return {point.x, primaryHeight - point.y}; }

Point fromQt(const QPointF& point, double primaryHeight) { return {point.x(), primaryHeight - point.y()}; }

double primaryHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

}  // namespace norvale::QtCoordinates
