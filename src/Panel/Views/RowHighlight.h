#pragma once

// The line background of the panel's lists: a fixed height, 8 points of padding at each side, and a
// rounded fill for the selected line (stronger) and for the hovered or menu-target line (lighter). The
// whole line takes the pointer, and a click runs `onClick`. A change of the selection eases the fill in
// over 0.12 s, at once under reduce motion; hover and menu-target changes never animate.

#include "Panel/Views/HoverArea.h"

#include <QColor>

class QHBoxLayout;
class QVariantAnimation;

namespace norvale {

class RowHighlight : public HoverArea {
    Q_OBJECT
public:
    static constexpr int kSidePadding = 8;
    static constexpr double kSelectionSeconds = 0.12;

    RowHighlight(double height, double radius, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setMenuTarget(bool target);
    bool isSelected() const { return selected; }
    bool isMenuTarget() const { return menuTarget; }
    // The line's content, between the side paddings.
    QHBoxLayout* content() const { return line; }

    // The fill drawn now, in the view's appearance (animations included).
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius;
    bool selected = false;
    bool menuTarget = false;
    double selectionLevel = 0;  // 0 unselected, 1 selected; between the two while the fill eases
    QHBoxLayout* line = nullptr;
    QVariantAnimation* easing = nullptr;
};

}  // namespace norvale
