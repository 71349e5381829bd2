/*
 * Finds the picture for a row and paints it centred in a frame, or paints a faint square in its
 * place. The widget and the views that paint an icon themselves share one static drawing routine,
 * to which paintEvent adds only its own rectangle and appearance. The icon is looked up again at
 * each paint. The look is held by reference, so it must outlive the widget.
 */
#include "Switcher/Views/SwitcherIcon.h"

#include "Model/AppWindow.h"
#include "Platform/Qt/QtAppearance.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"

#include <QPainter>

#include <cmath>

namespace norvale {

namespace {

constexpr double kPlaceholderRadius = 7;

std::optional<QImage> iconOf(const PanelModel::Item& item, const SwitcherLook& look) {
    if (!look.icon) return std::nullopt;
    auto found = look.icon(item);
    if (!found) return std::nullopt;
    return BrowserIcon::qimage(*found);
}

}  // namespace

SwitcherIcon::SwitcherIcon(PanelModel::Item item, const SwitcherLook& look, double size, QWidget* parent)
    : QWidget(parent), item(std::move(item)), look(look) {
    // Rounded up so that a fractional size is not cut: 27.5 gives a side of 28.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

SwitcherIcon::Shows SwitcherIcon::shows() const {
    // The same lookup as in draw, so the answer agrees with what is painted.
    if (iconOf(item, look)) return Shows::icon;
    return item.as<AppWindow>() ? Shows::placeholder : Shows::nothing;
}

void SwitcherIcon::draw(QPainter& painter, const QRectF& frame, const PanelModel::Item& item, const SwitcherLook& look,
                        bool dark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (auto picture = iconOf(item, look)) {
        // A picture of 128 × 64 in a frame of 32 × 32 becomes 32 × 16, with 8 left free above and
        // below.
        QSizeF fitted = QSizeF(picture->size()).scaled(frame.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *picture);
    } else if (item.as<AppWindow>()) {
        Color ground = dark ? Color::white(0.06) : Color::black(0.06);
        painter.fillPath(ContinuousShape::roundedRect(frame, kPlaceholderRadius), ground.qcolor(dark));
    }
    painter.restore();
}

void SwitcherIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, QRectF(rect()), item, look, QtAppearance::shared().isDark(this));
}

}  // namespace norvale
