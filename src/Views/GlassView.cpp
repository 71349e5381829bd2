#include "Views/GlassView.h"

#include "Views/ContinuousShape.h"

#include <QPainter>

#include <cmath>

namespace norvale {

namespace {
// Draws `mask` over `target` as nine patches: the corners at their own size, the edges stretched along
// one axis, the middle along both; `cap` is the corner size in the mask's pixels.
void drawStretched(QPainter& painter, const QRect& target, const QImage& mask, int cap) {
    const int w = mask.width(), h = mask.height();
    const int middleW = w - 2 * cap, middleH = h - 2 * cap;
    const int tw = target.width(), th = target.height();
    const int xs[] = {0, cap, tw - cap};
    const int ws[] = {cap, tw - 2 * cap, cap};
    const int ys[] = {0, cap, th - cap};
    const int hs[] = {cap, th - 2 * cap, cap};
    const int sxs[] = {0, cap, w - cap};
    const int sws[] = {cap, middleW, cap};
    const int sys[] = {0, cap, h - cap};
    const int shs[] = {cap, middleH, cap};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (ws[column] <= 0 || hs[row] <= 0) continue;
            painter.drawImage(QRect(target.x() + xs[column], target.y() + ys[row], ws[column], hs[row]), mask,
                              QRect(sxs[column], sys[row], sws[column], shs[row]));
        }
}
}  // namespace

GlassView::GlassView(double cornerRadius, QWidget* parent) : QWidget(parent), radius(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (radius > 0) mask = roundedMask(radius);
}

QImage GlassView::roundedMask(double radius, double scale) {
    const int side = int(std::ceil((2 * radius + 1) * scale));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(0, 0, 2 * radius + 1, 2 * radius + 1), radius),
                     Qt::black);
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

void GlassView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill = material().in(this);
    if (!mask) {
        painter.fillRect(rect(), fill);
        return;
    }
    // The material and its mask are drawn on a layer of device pixels, so the corners stay crisp at
    // any scale, and the layer then lands on the view. The layer is kept while the size, the scale and
    // the colour stay: a frame that redraws a few rows blends those rows' part of it and nothing more.
    const double scale = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    if (layer.size() != pixels || layerScale != scale || layerFill != fill) {
        const QImage scaledMask = scale == 1 ? *mask : roundedMask(radius, scale);
        layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.fill(fill);
        {
            QPainter cut(&layer);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cut.setRenderHint(QPainter::SmoothPixmapTransform, false);
            QImage plainMask = scaledMask;
            plainMask.setDevicePixelRatio(1);
            drawStretched(cut, layer.rect(), plainMask, int(std::floor(radius * scale)));
        }
        layer.setDevicePixelRatio(scale);
        layerScale = scale;
        layerFill = fill;
    }
    painter.drawImage(QPointF(0, 0), layer);
}

}  // namespace norvale
