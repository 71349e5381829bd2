#pragma once

// The translucent, rounded background of the floating windows: the panel and its row menu, the window
// switcher, the chain indicator. It stands for the heads-up-display material, always drawn active (it does
// not dim when its window loses key), and is cut to shape by a small mask image stretched over it so that
// the four corners keep their radius at any size.

#include "Views/Color.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace norvale {

class GlassView : public QWidget {
    Q_OBJECT
public:
    // A radius of 0 or less leaves the view rectangular, with no mask.
    explicit GlassView(double cornerRadius, QWidget* parent = nullptr);

    // An opaque-black continuous rounded rectangle of radius r on a (2r + 1)-point square, drawn at
    // `scale` pixels per point. Stretched with caps of r on every side it keeps radius-r corners.
    static QImage roundedMask(double radius, double scale = 1);
    static Color material() { return Color({0.965, 0.965, 0.97, 0.84}, {0.11, 0.11, 0.12, 0.80}); }

    const std::optional<QImage>& maskImage() const { return mask; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius;
    std::optional<QImage> mask;
    // The material cut to shape at the view's last size, scale and colour.
    QImage layer;
    double layerScale = 0;
    QColor layerFill;
};

}  // namespace norvale
