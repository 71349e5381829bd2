/*
 * Converts the image once, at construction, and paints that copy scaled to the widget's square; an
 * image that can't be converted leaves the square blank.
 */
#include "Settings/AppIconView.h"

#include "ViewKit/BrowserIcon.h"

#include <QPainter>

#include <cmath>

namespace norvale {

AppIconView::AppIconView(const Image& image, double size, QWidget* parent)
    : QWidget(parent), picture(BrowserIcon::qimage(image).value_or(QImage())) {
    // Rounded up to whole units: a size of 17.5 gives 18.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

void AppIconView::setIconOpacity(double value) {
    opacity = value;
    update();
}

void AppIconView::paintEvent(QPaintEvent*) {
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.drawImage(QRectF(rect()), picture);
}

}  // namespace norvale
