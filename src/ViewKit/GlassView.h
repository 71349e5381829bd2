#pragma once

// The rounded background of the floating windows: the panel and its row menu, the window switcher, the
// chain indicator. It stands for the heads-up-display material, always drawn active (it does not dim when
// its window loses key), and is cut to shape by a small mask image stretched over it so that the four
// corners keep their radius at any size.
//
// The material is opaque: with no compositor to blend a window with the desktop (plain X, offscreen) a
// see-through material would show black or nothing behind the views. As the whole content of a floating
// panel the glass gives the panel its shape, so the desktop shows past the corners, and it can be drawn
// scaled about its centre (the panel's entrance), the panel's shape following.

#include "ViewKit/Color.h"

#include <QColor>
#include <QImage>
#include <QRegion>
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
    // The region a glass of `size` covers: the rectangle less what its corners of `radius` cut away.
    static QRegion shape(QSize size, double radius);
    static Color material() { return Color({0.965, 0.965, 0.97, 1}, {0.11, 0.11, 0.12, 1}); }
    // What the panel and its menus lay over the glass: white at 55 % on light, black at 40 % on dark.
    static Color tint() { return Color({1, 1, 1, 0.55}, {0, 0, 0, 0.40}); }

    const std::optional<QImage>& maskImage() const { return mask; }

    // Draws the glass and everything on it at `scale` of its size about its centre; 1 draws it as laid out.
    void setScale(double scale);
    double scale() const { return drawnScale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The panel the glass fills, when it is a panel's whole content.
    QWidget* ownWindow() const;
    void shapeWindow();

    double radius;
    std::optional<QImage> mask;
    double drawnScale = 1;
    // The material cut to shape at the view's last size, scale and colour.
    QImage layer;
    double layerScale = 0;
    QColor layerFill;
};

}  // namespace norvale
