#pragma once

// The fades of a panel list: while there is more to scroll above, its top 10 points fade out toward the
// edge, and while there is more below, its bottom 56 points do. A change of the fades eases over 0.12 s,
// at once under reduce motion.
//
// The list is not drawn aside to be masked: a layer over it mixes, within the two bands only, what the
// list drew with what stands behind the list, by the fade's gradient. What stands behind (the panel's
// glass and tint) is the views' own drawing under the list, taken once per size and appearance; so a
// frame costs the rows that changed and two bands, however long the list.

#include "Panel/ListFades.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace norvale {

class EdgeDissolve : public QWidget {
public:
    static constexpr double kTopBand = 10;
    static constexpr double kBottomBand = 56;
    static constexpr double kSeconds = 0.12;

    // Fades `list` (a scroll area's viewport, say) from now on, from a layer over its children.
    EdgeDissolve(QWidget* list, ListFades fades = {});

    void setFades(ListFades fades);
    const ListFades& fades() const { return target; }

    // How far each edge is dissolved now, 0 to 1 (between the two while easing).
    double topAmount() const { return top; }
    double bottomAmount() const { return bottom; }
    // The opacity of the list at `y` points from its top, 0 to 1, as the fades draw it now.
    double opacityAt(double y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What stands behind one band of the list, with the fade's share of it: the views under the list
    // drawn without their children, times one minus the list's opacity there.
    struct Band {
        QRect rect;
        double amount = -1;
        QImage behind;
        QImage share;
        QString key;
    };
    void paintBand(QPainter& painter, Band& band, QRect rect, double amount, bool atTop);
    QImage drawnBehind(QRect rect) const;
    void apply();

    QWidget* list;
    ListFades target;
    double top = 0;
    double bottom = 0;
    QVariantAnimation* easing = nullptr;
    Band topBand;
    Band bottomBand;
};

}  // namespace norvale
