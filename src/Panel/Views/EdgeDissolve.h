#pragma once

// The mask of a panel list: while there is more to scroll above, its top 10 points fade out toward the
// edge, and while there is more below, its bottom 56 points do. A change of the fades eases over 0.12 s,
// at once under reduce motion.

#include "Panel/ListFades.h"

#include <QBrush>
#include <QObject>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace norvale {

class EdgeDissolve : public QObject {
public:
    static constexpr double kTopBand = 10;
    static constexpr double kBottomBand = 56;
    static constexpr double kSeconds = 0.12;

    // Masks `list` (a scroll area's viewport, say) from now on.
    EdgeDissolve(QWidget* list, ListFades fades = {});

    void setFades(ListFades fades);
    const ListFades& fades() const { return target; }

    // How far each edge is dissolved now, 0 to 1 (between the two while easing).
    double topAmount() const { return top; }
    double bottomAmount() const { return bottom; }
    // The opacity of the list at `y` points from its top, 0 to 1, as the mask draws it now.
    double opacityAt(double y) const;

private:
    void apply();

    QWidget* list;
    QGraphicsOpacityEffect* effect;
    ListFades target;
    double top = 0;
    double bottom = 0;
    QVariantAnimation* easing = nullptr;
};

}  // namespace norvale
