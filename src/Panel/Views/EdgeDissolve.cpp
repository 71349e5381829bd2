/*
 * Covers a list with a child layer that paints the panel's ground over its top and bottom bands.
 * `setFades` moves two strengths, `top` and `bottom`, to their new targets, eased or at once, and
 * marks the bands for redrawing; `paintEvent` turns the strengths into gradients. An event filter
 * on the list keeps the layer at its size and on top.
 */
#include "Panel/Views/EdgeDissolve.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Screens.h"
#include "ViewKit/GlassView.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace norvale {

// The first fades show at full strength with no easing. The list is the parent, so it owns the
// layer, and mouse events pass through to the rows beneath.
EdgeDissolve::EdgeDissolve(QWidget* list, ListFades fades) : QWidget(list), list(list), target(fades) {
    top = fades.top ? 1 : 0;
    bottom = fades.bottom ? 1 : 0;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    list->installEventFilter(this);
    apply();
}

// A child added later stacks above its siblings, so the layer has to be raised again. Returning
// false lets the list handle the event as usual.
bool EdgeDissolve::eventFilter(QObject* watched, QEvent* event) {
    // The layer covers the list and stays above what the list holds.
    if (watched == list && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) apply();
    return false;
}

void EdgeDissolve::setFades(ListFades fades) {
    if (fades == target) return;
    target = fades;
    // The start is what is drawn now, not the old target: a fade stopped at 0.4 on its way to 1
    // goes back to 0 from 0.4, without a jump.
    const double fromTop = top, fromBottom = bottom;
    const double toTop = fades.top ? 1 : 0, toBottom = fades.bottom ? 1 : 0;
    if (easing) easing->stop();
    if (!list->isVisible() || platform::screens().reduceMotion()) {
        top = toTop;
        bottom = toBottom;
        redrawBands();
        return;
    }
    // One animation serves both edges; it runs from 0 to 1 as the progress of the change, not as a
    // strength.
    if (!easing) {
        easing = new QVariantAnimation(this);
        easing->setDuration(int(kSeconds * 1000));
        easing->setEasingCurve(QEasingCurve::OutCubic);
        easing->setStartValue(0.0);
        easing->setEndValue(1.0);
    }
    // The handler of the previous change holds its own start and end values. Left connected, it
    // would write `top` and `bottom` as well.
    easing->disconnect(this);
    connect(easing, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double done = value.toDouble();
        top = fromTop + (toTop - fromTop) * done;
        bottom = fromBottom + (toBottom - fromBottom) * done;
        redrawBands();
    });
    easing->start();
}

double EdgeDissolve::opacityAt(double y) const {
    const double height = list->height();
    double opacity = 1;
    // With `top` at 1, the opacity is 0 at y 0, 0.5 at y 5 and 1 from y 10 on; with `top` at 0.5
    // it starts from 0.5.
    if (y < kTopBand) opacity = std::min(opacity, 1 - top + top * std::clamp(y / kTopBand, 0.0, 1.0));
    if (y > height - kBottomBand)
        opacity = std::min(opacity, 1 - bottom + bottom * std::clamp((height - y) / kBottomBand, 0.0, 1.0));
    return opacity;
}

QColor EdgeDissolve::ground(const QWidget* widget) {
    // Blended as the panel blends them, so the faded edge meets the ground without a step.
    const bool dark = QtAppearance::shared().isDark(widget);
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(GlassView::material().qcolor(dark));
    QPainter blend(&pixel);
    blend.fillRect(0, 0, 1, 1, GlassView::tint().qcolor(dark));
    // The painter must be finished with the image before the pixel is read.
    blend.end();
    return pixel.pixelColor(0, 0);
}

void EdgeDissolve::apply() {
    if (geometry() != list->rect()) setGeometry(list->rect());
    raise();
    redrawBands();
}

void EdgeDissolve::redrawBands() {
    const int height = list->height();
    update(QRect(0, 0, width(), int(std::ceil(kTopBand))));
    // In a list shorter than the band, the maximum keeps the marked area from starting above the
    // list.
    update(QRect(0, std::max(0, height - int(std::ceil(kBottomBand))), width(), int(std::ceil(kBottomBand))));
}

void EdgeDissolve::paintEvent(QPaintEvent* event) {
    if (top <= 0 && bottom <= 0) return;
    const QColor solid = ground(this);
    // The ground over the list where it is `1 - opacity` strong: `amount` at the edge, none at the band's
    // inner end.
    auto faded = [&](double amount) {
        // Both ends of a gradient share one colour and differ in alpha alone, so only the strength
        // changes across the band.
        QColor colour = solid;
        colour.setAlphaF(float(std::clamp(amount, 0.0, 1.0)));
        return colour;
    };
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const double height = this->height();
    if (top > 0) {
        const double band = std::min(kTopBand, height);
        QLinearGradient gradient(0, 0, 0, band);
        gradient.setColorAt(0, faded(top));
        gradient.setColorAt(1, faded(0));
        painter.fillRect(QRectF(0, 0, width(), band), gradient);
    }
    if (bottom > 0) {
        const double start = std::max(0.0, height - kBottomBand);
        // The gradient keeps its full 56 points in a shorter list: at a height of 30 and full
        // strength, about 0.46 of the ground is left at the top.
        QLinearGradient gradient(0, height, 0, height - kBottomBand);
        gradient.setColorAt(0, faded(bottom));
        gradient.setColorAt(1, faded(0));
        painter.fillRect(QRectF(0, start, width(), height - start), gradient);
    }
}

}  // namespace norvale
