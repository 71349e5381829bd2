/*
 * Paints a mock settings list by hand: a header, the program's row and one row for each sample
 * app. A grant change starts a spring that moves the knob value and repaints, and paintRow derives
 * both the fill and the knob position of the switch from that value. The other rows use the same
 * code with a fixed value of 1.
 */
#include "Welcome/PermissionPicture.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Runtime/Localized.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"
#include "Welcome/AppIcon.h"
#include "Welcome/MiniPicture.h"
#include "Welcome/Spring.h"
#include "Welcome/WelcomePaint.h"

#include <QPainter>

namespace norvale {

PermissionPicture::PermissionPicture(bool granted, QWidget* parent)
    : QWidget(parent),
      granted(granted),
      knob(granted ? 1 : 0),
      apps{
          {"terminal.fill", Color::rgb255(58, 58, 60), "Terminal"},
          {"keyboard.fill", Color::rgb255(142, 142, 147), "Keyboard Maestro"},
      } {
    MiniPicture::hideFromAccessibility(this);
}

PermissionPicture::Switch PermissionPicture::mockSwitch(bool on, bool highlighted) {
    // The off look is the same for each row; `on` matters only for the fill of a switch that is
    // turned on.
    if (!highlighted) return {Theme::primary().opacity(0.14), false};
    return {on ? Theme::brand() : Theme::secondary().opacity(0.5), true};
}

void PermissionPicture::setGranted(bool on) {
    if (granted == on) return;
    granted = on;
    // The flag changes at once while the knob follows. The current knob value is the starting
    // point, so a change halfway does not begin with a jump.
    Spring::animate(this, 0.3, knob, on ? 1 : 0, [this](double value) {
        knob = value;
        update();
    });
}

void PermissionPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    const QRectF bounds = rect();
    painter.save();
    // The tinted row is filled as a plain rectangle, so this clip keeps it inside the rounded
    // corners. It is lifted again before the border is drawn.
    painter.setClipPath(ContinuousShape::roundedRect(bounds, cornerRadius));
    MiniPicture::ground(painter, bounds, cornerRadius, dark);

    painter.setFont(Font::system(12, FontWeight::semibold).qfont());
    painter.setPen(Theme::primary().in(this));
    painter.drawText(QRectF(14, 0, width() - 28, headerHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(norvale::tr("Accessibility", "The macOS permission, as System Settings names it")));
    // With a header of 30 and rows of 38, the rows start at 30, 68 and 106 and the list ends at
    // 144.
    double y = headerHeight;
    MiniPicture::divider(painter, this, y, 0);
    paintRow(painter, y, std::nullopt, Theme::brand(), "Norvale", true, knob);
    y += rowHeight;
    for (const Other& other : apps) {
        // The 44 equals the x where these rows' names begin: 14 margin, 20 badge and 10 gap.
        MiniPicture::divider(painter, this, y, 44);
        paintRow(painter, y, other.symbol, other.tint, other.name, false, 1);
        y += rowHeight;
    }
    painter.restore();
    WelcomePaint::border(painter, bounds, cornerRadius, 1, MiniPicture::borderColour(dark).in(this));
}

void PermissionPicture::paintRow(QPainter& painter, double y, const std::optional<std::string>& symbol,
                                 const Color& tint, const std::string& name, bool on, double highlight) {
    const QRectF row(0, y, width(), rowHeight);
    if (on) painter.fillRect(row, Theme::brand().opacity(0.08).in(this));
    double x = 14;
    if (symbol) {
        MiniPicture::badge(painter, QRectF(x, y + (rowHeight - 20) / 2, 20, 20), *symbol, tint, this);
        x += 20 + 10;
    } else {
        // No symbol means the program's own row, whose badge is 22 instead of 20, so its name
        // begins at 46.
        MiniPicture::badge(painter, QRectF(x, y + (rowHeight - 22) / 2, 22, 22), AppIcon::symbol, Theme::brand(), this);
        x += 22 + 10;
    }
    painter.setFont(Font::system(12.5, on ? FontWeight::semibold : FontWeight::regular).qfont());
    painter.setPen(Theme::primary().in(this));
    // The 58 kept free on the right is the 14 margin, the 30 track and a 14 gap before it.
    painter.drawText(QRectF(x, y, width() - x - 58, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(name));

    // The switch, its fill and knob moving with `highlight`.
    const QRectF track(width() - 14 - 30, y + (rowHeight - 18) / 2, 30, 18);
    const QColor offFill = mockSwitch(on, false).fill.in(this);
    const QColor onFill = mockSwitch(on, true).fill.in(this);
    painter.fillPath(ContinuousShape::capsule(track), MiniPicture::mix(offFill, onFill, highlight));
    // The knob is 14 wide with 2 spare at each end, so it travels 30 - 18 = 12: its left edge goes
    // from 2 to 14 within the track.
    const QRectF knobRect(track.left() + 2 + (track.width() - 18) * highlight, track.top() + 2, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.drawEllipse(knobRect.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

}  // namespace norvale
