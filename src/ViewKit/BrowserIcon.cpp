#include "ViewKit/BrowserIcon.h"

#include "Browsers/BrowserIcons.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace norvale {

BrowserIcon::BrowserIcon(BrowserKind browser, double size, QWidget* parent)
    : QWidget(parent), kind(std::move(browser)), side(size) {
    const int pixels = int(std::ceil(side));
    setFixedSize(pixels, pixels);
    setAttribute(Qt::WA_TranslucentBackground);
}

std::optional<QImage> BrowserIcon::qimage(const Image& image) {
    if (image.isEmpty() || image.argb.size() < std::size_t(image.width) * std::size_t(image.height)) return std::nullopt;
    // A copy: the platform's pixels go when the picture does.
    return QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height, image.width * 4,
                  QImage::Format_ARGB32)
        .copy();
}

std::optional<QImage> BrowserIcon::image() const {
    // Asked at each drawing: the icons' cache answers every time after the first.
    auto icon = BrowserIcons::shared().icon(kind);
    if (!icon) return std::nullopt;
    return qimage(*icon);
}

QSize BrowserIcon::sizeHint() const { return size(); }

void BrowserIcon::paintEvent(QPaintEvent*) {
    auto picture = image();
    if (!picture) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to fit, keeping its proportions, in the middle of the square.
    QSizeF fitted = QSizeF(picture->size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
    QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, *picture);
}

}  // namespace norvale
