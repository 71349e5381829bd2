/*
 * Finds the scroll area above a hidden helper widget and gives it an overlay scroll bar, with the
 * horizontal one switched off. The setup runs when a finder is made or updated, when it changes
 * parent and after the preferred style changes. Each run walks up the parents afresh, as the
 * finder keeps no pointer to the area.
 */
#include "ViewKit/ThinScroller.h"

#include "Runtime/MainLoop.h"
#include "ViewKit/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>

namespace norvale {

namespace {
QAbstractScrollArea* enclosingScrollArea(QWidget* view) {
    for (QWidget* ancestor = view->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) return area;
    return nullptr;
}
}  // namespace

ThinScroller::Finder* ThinScroller::make(QWidget* listContent) const {
    auto* finder = new Finder(listContent);
    finder->insets = insets;
    // The content should already be inside its scroll area here; otherwise nothing is set up until
    // the next run of apply.
    finder->apply();
    return finder;
}

void ThinScroller::update(Finder& finder) const {
    finder.insets = insets;
    finder.apply();
}

ThinScroller::Finder::Finder(QWidget* parent) : QWidget(parent) {
    hide();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    styleSubscription = NotificationCenter::shared().observe(OverlayScrollBar::preferredStyleDidChange,
                                                             [this](const Notification&) { styleChanged(); });
}

void ThinScroller::Finder::styleChanged() {
    // The finder may be destroyed before the posted call runs; the QPointer is null by then and
    // the call does nothing.
    MainLoop::current().post([self = QPointer<Finder>(this)] {
        if (self) self->apply();
    });
}

bool ThinScroller::Finder::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Moving into another list is this view's move to a new window.
    if (event->type() == QEvent::ParentChange) apply();
    return handled;
}

void ThinScroller::Finder::apply() {
    QAbstractScrollArea* area = enclosingScrollArea(this);
    if (!area) return;
    OverlayScrollBar::setStyle(area, ScrollerStyle::overlay);
    OverlayScrollBar* scroller = OverlayScrollBar::of(area);
    scroller->setAutohides(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setInsets(insets);
}

}  // namespace norvale
