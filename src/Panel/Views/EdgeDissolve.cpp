#include "Panel/Views/EdgeDissolve.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Screens.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvale {

EdgeDissolve::EdgeDissolve(QWidget* list, ListFades fades) : QWidget(list), list(list), target(fades) {
    top = fades.top ? 1 : 0;
    bottom = fades.bottom ? 1 : 0;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    list->installEventFilter(this);
    apply();
}

bool EdgeDissolve::eventFilter(QObject* watched, QEvent* event) {
    // The layer covers the list and stays above what the list holds.
    if (watched == list && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) apply();
    return false;
}

void EdgeDissolve::setFades(ListFades fades) {
    if (fades == target) return;
    target = fades;
    const double fromTop = top, fromBottom = bottom;
    const double toTop = fades.top ? 1 : 0, toBottom = fades.bottom ? 1 : 0;
    if (easing) easing->stop();
    if (!list->isVisible() || platform::screens().reduceMotion()) {
        top = toTop;
        bottom = toBottom;
        apply();
        return;
    }
    if (!easing) {
        easing = new QVariantAnimation(this);
        easing->setDuration(int(kSeconds * 1000));
        easing->setEasingCurve(QEasingCurve::OutCubic);
        easing->setStartValue(0.0);
        easing->setEndValue(1.0);
    }
    easing->disconnect(this);
    connect(easing, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double done = value.toDouble();
        top = fromTop + (toTop - fromTop) * done;
        bottom = fromBottom + (toBottom - fromBottom) * done;
        apply();
    });
    easing->start();
}

double EdgeDissolve::opacityAt(double y) const {
    const double height = list->height();
    double opacity = 1;
    if (y < kTopBand) opacity = std::min(opacity, 1 - top + top * std::clamp(y / kTopBand, 0.0, 1.0));
    if (y > height - kBottomBand)
        opacity = std::min(opacity, 1 - bottom + bottom * std::clamp((height - y) / kBottomBand, 0.0, 1.0));
    return opacity;
}

void EdgeDissolve::apply() {
    if (geometry() != list->rect()) setGeometry(list->rect());
    raise();
    // Only the bands change.
    const int height = list->height();
    update(QRect(0, 0, width(), int(std::ceil(kTopBand))));
    update(QRect(0, std::max(0, height - int(std::ceil(kBottomBand))), width(), int(std::ceil(kBottomBand))));
}

QImage EdgeDissolve::drawnBehind(QRect rect) const {
    const double scale = devicePixelRatioF();
    QImage image(QSize(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // From the window down to the list's parent, each view's own drawing and none of its children's.
    std::vector<QWidget*> behind;
    for (QWidget* view = list->parentWidget(); view; view = view->isWindow() ? nullptr : view->parentWidget())
        behind.push_back(view);
    for (auto view = behind.rbegin(); view != behind.rend(); ++view) {
        const QPoint at = list->mapTo(*view, rect.topLeft());
        (*view)->render(&image, QPoint(), QRegion(QRect(at, rect.size())), QWidget::RenderFlags());
    }
    return image;
}

void EdgeDissolve::paintBand(QPainter& painter, Band& band, QRect rect, double amount, bool atTop) {
    if (amount <= 0 || rect.isEmpty()) return;
    const QPoint inWindow = list->mapTo(list->window(), rect.topLeft());
    const QString key = QStringLiteral("%1,%2,%3x%4,%5x%6,%7,%8")
                            .arg(inWindow.x())
                            .arg(inWindow.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(list->window()->width())
                            .arg(list->window()->height())
                            .arg(devicePixelRatioF())
                            .arg(QtAppearance::shared().isDark(this));
    if (band.key != key) {
        band.key = key;
        band.behind = drawnBehind(rect);
        band.amount = -1;
    }
    // The list's opacity across the band: `1 - amount` at the edge, 1 at the band's inner end.
    QLinearGradient opacity(0, atTop ? rect.top() : rect.bottom() + 1, 0, atTop ? rect.top() + kTopBand : rect.bottom() + 1 - kBottomBand);
    opacity.setColorAt(0, QColor(0, 0, 0, int(std::lround(255 * (1 - amount)))));
    opacity.setColorAt(1, QColor(0, 0, 0, 255));
    if (band.amount != amount) {
        band.amount = amount;
        band.share = band.behind;
        QPainter share(&band.share);
        share.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        QLinearGradient moved = opacity;
        moved.setStart(opacity.start() - QPointF(rect.topLeft()));
        moved.setFinalStop(opacity.finalStop() - QPointF(rect.topLeft()));
        share.fillRect(QRect(QPoint(0, 0), rect.size()), moved);
    }
    // The list where it is kept, and what stands behind it where it is not.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(rect, opacity);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.drawImage(rect.topLeft(), band.share);
}

void EdgeDissolve::paintEvent(QPaintEvent*) {
    if (top <= 0 && bottom <= 0) return;
    QPainter painter(this);
    const int height = list->height();
    const int topEnd = std::min(height, int(std::ceil(kTopBand)));
    const int bottomStart = std::max(topEnd, height - int(std::ceil(kBottomBand)));
    paintBand(painter, topBand, QRect(0, 0, width(), topEnd), top, true);
    paintBand(painter, bottomBand, QRect(0, bottomStart, width(), height - bottomStart), bottom, false);
}

}  // namespace norvale
