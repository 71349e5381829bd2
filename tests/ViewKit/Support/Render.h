#pragma once

// Draws a view offscreen in one appearance, at one pixel per point and at its current size, on a
// transparent ground, so tests can read the colours it paints.

#include "Platform/Application.h"
#include "Platform/Qt/QtAppearance.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace norvale::testing {

inline QImage render(QWidget& view, bool dark) {
    QtAppearance::setAppearance(&view, dark ? Appearance::darkAqua : Appearance::aqua);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Colours match when each channel is within `tolerance` of 255.
inline bool near(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

}  // namespace norvale::testing
