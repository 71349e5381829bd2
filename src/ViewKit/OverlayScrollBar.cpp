/*
 * Keeps a floating vertical bar in step with a scroll area's own hidden bar. Range, steps and
 * position are copied once on construction, then signals carry changes: range and position from
 * the area's bar to this one, and position back when the knob is moved. An event filter on the
 * area moves the bar when the area is resized. Visibility follows from the range, the auto-hide
 * setting and a linger flag that a timer clears.
 */
#include "ViewKit/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ViewKit/ContinuousShape.h"

namespace norvale {

ScrollerStyle OverlayScrollBar::style(const QAbstractScrollArea* area) {
    return of(area) ? ScrollerStyle::overlay : ScrollerStyle::legacy;
}

OverlayScrollBar* OverlayScrollBar::of(const QAbstractScrollArea* area) {
    if (!area) return nullptr;
    // Only direct children are searched, so a scroll area nested inside this one does not lend it
    // its bar.
    return area->findChild<OverlayScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void OverlayScrollBar::setStyle(QAbstractScrollArea* area, ScrollerStyle style) {
    if (!area) return;
    OverlayScrollBar* existing = of(area);
    if (style == ScrollerStyle::overlay) {
        // The area is the new bar's parent and so owns it; the constructor does the rest of the
        // installation.
        if (!existing) new OverlayScrollBar(area);
        return;
    }
    if (existing) {
        area->removeEventFilter(existing);
        delete existing;
    }
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea* owner) : QScrollBar(Qt::Vertical, owner), area(owner) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The area's own bar keeps the range and the position; it is only never shown, so the content
    // takes the full width under the floating knob.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* own = area->verticalScrollBar();
    setRange(own->minimum(), own->maximum());
    setPageStep(own->pageStep());
    setSingleStep(own->singleStep());
    setValue(own->value());
    connect(own, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        setRange(minimum, maximum);
        // The signal carries only the range, but the knob's length also depends on the page step,
        // so that is read again here.
        setPageStep(area->verticalScrollBar()->pageStep());
        refreshVisibility();
    });
    connect(own, &QScrollBar::valueChanged, this, [this](int position) {
        setValue(position);
        showForAWhile();
    });
    // The two bars drive each other without looping, because setValue emits valueChanged only when
    // the value really changes.
    connect(this, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    area->installEventFilter(this);
    place();
    refreshVisibility();
}

void OverlayScrollBar::setInsets(EdgeInsets insets) {
    edgeInsets = insets;
    place();
}

void OverlayScrollBar::setAutohides(bool autohides) {
    hides = autohides;
    refreshVisibility();
}

bool OverlayScrollBar::eventFilter(QObject* watched, QEvent* event) {
    // Compared as plain objects: the filter also hears the area's last events while it is being destroyed.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QScrollBar::eventFilter(watched, event);
}

void OverlayScrollBar::place() {
    const QRect bounds = area->rect();
    const int x = int(std::lround(bounds.width() - edgeInsets.right - thickness));
    const int y = int(std::lround(edgeInsets.top));
    const int height = int(std::lround(std::max(0.0, bounds.height() - edgeInsets.top - edgeInsets.bottom)));
    setGeometry(x, y, int(thickness), height);
    // Content widgets are siblings of the bar, so it is put on top again after each placement.
    raise();
}

void OverlayScrollBar::showForAWhile() {
    if (!hides) return;
    lingering = true;
    refreshVisibility();
    // With no main loop installed there is nothing to time the hiding, so the bar stays visible
    // after a scroll.
    if (!MainLoop::isInstalled()) return;
    hideTimer = MainLoop::current().after(lingerSeconds, [this] {
        lingering = false;
        refreshVisibility();
    });
}

void OverlayScrollBar::refreshVisibility() {
    const bool scrolls = maximum() > minimum();
    setVisible(scrolls && (!hides || lingering));
}

QRectF OverlayScrollBar::knobRect() const {
    const double track = height();
    const double span = double(maximum() - minimum()) + pageStep();
    // The knob takes the page's share of the whole content: track 200, range 0 to 300 and page 100
    // give 200 * 100 / 400 = 50. The lower limit of 20 is itself capped at the track, since clamp
    // needs its low bound not to exceed the high one.
    const double length = span > 0 ? std::clamp(track * pageStep() / span, std::min(track, 20.0), track) : track;
    const double fraction = maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
    // The knob travels only over the track it does not cover: with the numbers above, value 150
    // gives 0.5 * (200 - 50) = 75.
    return QRectF((thickness - knobWidth) / 2, fraction * (track - length), knobWidth, length);
}

void OverlayScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(knobRect()), knobColour().in(this));
}

}  // namespace norvale
