/*
 * Walks the window's widget tree and gives an overlay bar to each scroll area that has none. The
 * object itself is an empty widget that lets clicks through and serves to find the window. A pass
 * starts from refresh or from the scroller style notification, and repeating one is harmless
 * because styled areas are skipped.
 */
#include "ViewKit/OverlayScrollers.h"

#include "Runtime/MainLoop.h"
#include "ViewKit/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QPointer>

namespace norvale {

OverlayScrollers::OverlayScrollers(QWidget* parent) : QWidget(parent) {
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    styleSubscription = NotificationCenter::shared().observe(OverlayScrollBar::preferredStyleDidChange,
                                                             [this](const Notification&) { apply(); });
}

void OverlayScrollers::refresh() {
    apply();
    // The widget may be gone before the delay ends; the QPointer is then null and the second pass
    // is dropped.
    MainLoop::current().postAfter(secondPassDelay, [self = QPointer<OverlayScrollers>(this)] {
        if (self) self->apply();
    });
}

void OverlayScrollers::apply() {
    if (!parentWidget()) return;
    style(window());
}

void OverlayScrollers::style(QWidget* view) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view);
        area && OverlayScrollBar::style(area) != ScrollerStyle::overlay)
        OverlayScrollBar::setStyle(area, ScrollerStyle::overlay);
    // The children are read after the bar is installed, because installing adds a child to this
    // same list.
    for (QObject* child : view->children())
        if (auto* subview = qobject_cast<QWidget*>(child)) style(subview);
}

}  // namespace norvale
