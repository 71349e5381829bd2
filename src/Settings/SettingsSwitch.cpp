/*
 * Paints an on/off switch over the checked state that QAbstractButton keeps. A click flips that
 * state and emits clicked, which passes the new value to onChange; setChecked emits no clicked, so
 * code can set the switch silently. Painting reads the state and size afresh.
 */
#include "Settings/SettingsSwitch.h"

#include "ViewKit/Theme.h"

#include <QPainter>

namespace norvale {

SettingsSwitch::SettingsSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent)
    : QAbstractButton(parent), onChange(std::move(onChange)) {
    setCheckable(true);
    setChecked(on);
    setFixedSize(trackWidth, trackHeight);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        // Written with this-> because the constructor's parameter of the same name hides the
        // member here.
        if (this->onChange) this->onChange(checked);
    });
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const Color off({0, 0, 0, 0.12}, {1, 1, 1, 0.16});
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::brand().in(this) : off.in(this));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 32 by 18 the track is 31 by 17, so the knob is 14 wide; x is 2 when off and 31.5 - 1.5 -
    // 14 = 16 when on.
    const double knob = track.height() - 3;
    const double x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

}  // namespace norvale
