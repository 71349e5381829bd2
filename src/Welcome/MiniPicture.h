#pragma once

// What the welcome's drawn pictures share: their translucent ground, their shadow, their dividers
// and the icon badges drawn into them. The pictures are decoration, hidden from assistive technologies.

#include "ViewKit/Color.h"

#include <QColor>
#include <QRectF>

#include <string>

class QPainter;
class QWidget;

namespace norvale::MiniPicture {

void hideFromAccessibility(QWidget* picture);
// Black at 35 % in the dark appearance, white at 75 % in the light one.
QColor groundColour(bool dark);
// The fine border around a picture: primary at 16 % in the dark appearance, 10 % in the light one.
Color borderColour(bool dark);
void ground(QPainter& painter, const QRectF& rect, double radius, bool dark);
// The picture's shadow, falling outside its frame: `colour`, blurred over `radius`, `down` points lower.
void setShadow(QWidget* picture, QColor colour, double radius, double down);
// A divider at 60 % opacity across `view` at `y`, starting `inset` points in.
void divider(QPainter& painter, const QWidget* view, double y, double inset);
// The pictures' search line at the top of `view`: the magnifier and `text` in `colour`, `padding` in from
// each side, `height` high.
void searchLine(QPainter& painter, const QWidget* view, double padding, double height, const QString& text,
                const Color& colour);
// `from` moved `fraction` of the way to `to`, channel by channel.
QColor mix(QColor from, QColor to, double fraction);
// An icon badge drawn into the square `rect` in the appearance of `view`.
void badge(QPainter& painter, const QRectF& rect, const std::string& symbol, const Color& tint, const QWidget* view);

}  // namespace norvale::MiniPicture
