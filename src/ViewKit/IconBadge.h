#pragma once

// A system symbol on a small tile of its tint: a diagonal gradient lit from the top-leading corner, a
// gloss over the upper half and a fine bright edge, so a row of them reads like app icons.

#include "ViewKit/Color.h"

#include <QWidget>

#include <array>
#include <string>

class QPainter;

namespace norvale {

class IconBadge : public QWidget {
    Q_OBJECT
public:
    IconBadge(std::string symbol, Color tint, double size, QWidget* parent = nullptr);

    static double cornerRadius(double size) { return 0.28 * size; }
    static double borderWidth(double size);
    static double symbolSize(double size) { return 0.5 * size; }
    // The diagonal fill: the tint lightened, the tint, the tint darkened.
    static std::array<Color, 3> gradient(const Color& tint);

    QSize sizeHint() const override;

    // Draws a badge into the square `tile` of a painter, as the view draws itself (without its shadow),
    // for pictures that draw badges among their own shapes.
    static void draw(QPainter& painter, const QRectF& tile, const std::string& symbol, const Color& tint, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbolName;
    Color tint;
    double tileSide;
};

}  // namespace norvale
