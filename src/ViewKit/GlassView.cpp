#include "ViewKit/GlassView.h"

#include "Platform/Qt/QtPanel.h"
#include "ViewKit/ContinuousShape.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>

#include <algorithm>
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

// Draws the glass's content scaled about its centre, as a transform on its layer would.
class ScaledDrawing final : public QGraphicsEffect {
public:
    explicit ScaledDrawing(double scale) : factor(scale) {}
    void setScale(double scale) {
        factor = scale;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap drawing = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = QRectF(offset, drawing.deviceIndependentSize()).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(factor, factor);
        painter->translate(-centre);
        painter->drawPixmap(offset, drawing);
        painter->restore();
    }

private:
    double factor;
};

}  // namespace

GlassView::GlassView(double cornerRadius, QWidget* parent) : QWidget(parent), radius(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (radius > 0) mask = roundedMask(radius);
}

QRegion GlassView::shape(QSize size, double radius) {
    QRegion region(QRect(QPoint(0, 0), size));
    if (radius <= 0 || size.isEmpty()) return region;
    // The corners are alike: each row of the mask's top-left quarter says how much of that row a corner
    // cuts away, measured from the side.
    const QImage corner = roundedMask(radius);
    const int reach = std::min({int(std::ceil(radius)), size.width() / 2, size.height() / 2});
    for (int y = 0; y < reach; ++y) {
        int cut = 0;
        while (cut < reach && corner.pixelColor(cut, y).alpha() < 128) ++cut;
        if (cut == 0) break;
        for (int row : {y, size.height() - 1 - y}) {
            region -= QRect(0, row, cut, 1);
            region -= QRect(size.width() - cut, row, cut, 1);
        }
    }
    return region;
}

void GlassView::setScale(double scale) {
    if (scale == drawnScale) return;
    drawnScale = scale;
    if (scale == 1) setGraphicsEffect(nullptr);
    else if (auto* scaled = dynamic_cast<ScaledDrawing*>(graphicsEffect())) scaled->setScale(scale);
    else setGraphicsEffect(new ScaledDrawing(scale));
    shapeWindow();
}

QWidget* GlassView::ownWindow() const {
    auto* panel = qobject_cast<QtPanel*>(parentWidget());
    return panel && panel->contentView() == this ? panel : nullptr;
}

void GlassView::shapeWindow() {
    QWidget* window = ownWindow();
    if (!window) return;
    if (!mask) {
        window->clearMask();
        return;
    }
    const QSize drawn = (QSizeF(size()) * drawnScale).toSize();
    const QPoint origin = pos() + QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
    window->setMask(shape(drawn, radius * drawnScale).translated(origin));
}

void GlassView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    shapeWindow();
}

bool GlassView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) shapeWindow();
    return handled;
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
    // Filling a window of its own, the glass is cut to shape by the window's.
    if (!mask || ownWindow()) {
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
