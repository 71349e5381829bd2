/*
 * Draws one hint and eases its hover tint. hoverChanged moves hoverLevel between 0 and 1, fill
 * turns the level into a colour, and paintEvent draws that colour behind the label and caps. The
 * pressed state is fixed when the hint is made, so showing another state takes a new hint.
 */
#include "Panel/Views/BarHint.h"

#include "Panel/Views/PanelColours.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace norvale {

BarHint::BarHint(std::string label, std::vector<std::string> keys, bool isOn, std::function<void()> action,
                 QWidget* parent)
    : HoverArea(parent), text(std::move(label)), keyTexts(std::move(keys)), on(isOn) {
    onClick = std::move(action);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(6, 4, 6, 4);
    line->setSpacing(6);
    line->addWidget(new TextLabel(QString::fromStdString(text), this, Font::style(TextStyle::caption),
                                  PanelColours::caption()),
                    0, Qt::AlignVCenter);
    QStringList caps;
    for (const auto& key : keyTexts) caps << QString::fromStdString(key);
    line->addWidget(new KeyCaps(caps, true, true, this), 0, Qt::AlignVCenter);
}

QColor BarHint::fill() const {
    if (on) return PanelColours::selectedFill().in(this);
    return PanelColours::hoverFill().opacity(hoverLevel).in(this);
}

void BarHint::paintEvent(QPaintEvent*) {
    QColor colour = fill();
    // At rest the level is 0 and the tint fully clear, so there is nothing to draw.
    if (colour.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 6), colour);
}

void BarHint::hoverChanged() {
    const double target = isHovering() ? 1 : 0;
    // A running animation would go on writing hoverLevel after the direct assignment below, so it
    // is stopped first.
    if (easing) easing->stop();
    if (!isVisible() || platform::screens().reduceMotion()) {
        hoverLevel = target;
        update();
        return;
    }
    if (!easing) {
        easing = new QVariantAnimation(this);
        easing->setDuration(120);
        easing->setEasingCurve(QEasingCurve::OutCubic);
        connect(easing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            hoverLevel = value.toDouble();
            update();
        });
    }
    // Starting from the present level avoids a jump: a pointer that leaves at 0.4 eases from 0.4
    // to 0, still over the full 120 ms.
    easing->setStartValue(hoverLevel);
    easing->setEndValue(target);
    easing->start();
}

}  // namespace norvale
