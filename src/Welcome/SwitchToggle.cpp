/*
 * Replaces the check box's drawing with a track and a round knob, while QCheckBox keeps the
 * checked state, keyboard handling and signals. The label is set only as the accessible name,
 * never as text.
 */
#include "Welcome/SwitchToggle.h"

#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QPainter>

namespace norvale {

SwitchToggle::SwitchToggle(const QString& hiddenLabel, QWidget* parent) : QCheckBox(parent) {
    setAccessibleName(hiddenLabel);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const Color fill = isChecked() ? Theme::brand() : Theme::primary().opacity(0.14);
    painter.fillPath(ContinuousShape::capsule(track), fill.in(this));
    const double knob = trackHeight - 4;
    // The knob is 18 wide and keeps 2 from the track's ends: x is 2 when off and 38 - 2 - 18 = 18
    // when on.
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    // The shadow is the same circle half a unit lower, drawn first so that the knob covers all but
    // its lower rim.
    painter.drawEllipse(QRectF(x, track.top() + 2.5, knob, knob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

}  // namespace norvale
