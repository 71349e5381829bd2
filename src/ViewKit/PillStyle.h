#pragma once

// The capsule-shaped button look of the settings and welcome windows: a tinted, white-lettered pill for
// the main action, a faint one for the others. Buttons taller than 30 points get the large metrics.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

namespace norvale {

struct PillStyle {
    bool filled = true;
    double height = 30;
    Color tint;

    bool isLarge() const { return height > 30; }
    Font font() const { return Font::system(isLarge() ? 14 : 12.5, FontWeight::semibold); }
    double horizontalPadding() const { return isLarge() ? 20 : 13; }
    Color labelColor() const;
    Color background(bool pressed) const;
    static double opacity(bool enabled) { return enabled ? 1 : 0.45; }

    // The label's size plus the padding, at least `height` tall.
    QSizeF size(const QString& label) const;
    // Draws the pill filling `bounds` in the appearance of `widget`.
    void draw(QPainter& painter, const QRectF& bounds, const QString& label, bool pressed, bool enabled,
              const QWidget* widget) const;
};

}  // namespace norvale
