/*
 * Draws a list line's background from three inputs: hover, menu target and selection. Hover and
 * menu target choose the resting fill at once, while `selectionLevel` says how far that fill has
 * moved toward the selected one. `setSelected` drives the level, and `fill` mixes the colours anew
 * at each paint.
 */
#include "Panel/Views/RowHighlight.h"

#include "Panel/Views/PanelColours.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "ViewKit/ContinuousShape.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace norvale {

namespace {

QColor blended(const QColor& from, const QColor& to, double amount) {
    auto mix = [amount](double a, double b) { return a + (b - a) * amount; };
    QColor colour;
    colour.setRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                   float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
    return colour;
}

}  // namespace

RowHighlight::RowHighlight(double height, double radius, QWidget* parent) : HoverArea(parent), radius(radius) {
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line = new QHBoxLayout(this);
    line->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void RowHighlight::setSelected(bool on) {
    if (on == selected) return;
    selected = on;
    const double target = on ? 1 : 0;
    // A running ease must stop before the level is set directly, or its next step would overwrite
    // it.
    if (easing) easing->stop();
    // A line that is not on screen yet takes its fill at once.
    if (!isVisible() || platform::screens().reduceMotion()) {
        selectionLevel = target;
        update();
        return;
    }
    if (!easing) {
        easing = new QVariantAnimation(this);
        easing->setEasingCurve(QEasingCurve::OutCubic);
        easing->setDuration(int(kSelectionSeconds * 1000));
        connect(easing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            selectionLevel = value.toDouble();
            update();
        });
    }
    // Starting from the current level keeps a reversed selection smooth: deselected at 0.4, the
    // line fades from 0.4 to 0, still over the full duration.
    easing->setStartValue(selectionLevel);
    easing->setEndValue(target);
    easing->start();
}

void RowHighlight::setMenuTarget(bool target) {
    if (target == menuTarget) return;
    menuTarget = target;
    update();
}

QColor RowHighlight::fill() const {
    // Hover and menu target share one fill, so both together look no stronger than either alone.
    QColor resting = (isHovering() || menuTarget) ? PanelColours::hoverFill().in(this) : QColor(0, 0, 0, 0);
    return blended(resting, PanelColours::selectedFill().in(this), selectionLevel);
}

void RowHighlight::paintEvent(QPaintEvent*) {
    QColor colour = fill();
    if (colour.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), radius), colour);
}

}  // namespace norvale
