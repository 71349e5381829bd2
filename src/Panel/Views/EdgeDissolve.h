#pragma once

// The fades of a panel list: while there is more to scroll above, its top 10 points fade out toward the
// edge, and while there is more below, its bottom 56 points do. A change of the fades eases over 0.12 s,
// at once under reduce motion.
//
// The panel is opaque, its glass and tint one flat ground under the list, so the fades are that ground
// laid over the list's edges in a gradient: the rows look dissolved into the ground, and nothing of the
// list is drawn offscreen first. A layer above the list's content, it draws only in its two bands.

#include "Panel/ListFades.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace norvale {

class EdgeDissolve : public QWidget {
public:
    static constexpr double kTopBand = 10;
    static constexpr double kBottomBand = 56;
    static constexpr double kSeconds = 0.12;

    // Fades `list` (a scroll area's viewport, say) from now on.
    EdgeDissolve(QWidget* list, ListFades fades = {});

    void setFades(ListFades fades);
    const ListFades& fades() const { return target; }

    // How far each edge is dissolved now, 0 to 1 (between the two while easing).
    double topAmount() const { return top; }
    double bottomAmount() const { return bottom; }
    // The opacity of the list at `y` points from its top, 0 to 1, as the fades draw it now.
    double opacityAt(double y) const;
    // The panel's ground in the appearance `widget` is drawn in: the glass's material under its tint.
    static QColor ground(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();
    // Marks the two bands for drawing.
    void redrawBands();

    QWidget* list;
    ListFades target;
    double top = 0;
    double bottom = 0;
    QVariantAnimation* easing = nullptr;
};

}  // namespace norvale
