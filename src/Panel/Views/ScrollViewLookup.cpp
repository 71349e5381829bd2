/*
 * Finds the list under a point in the window and turns that point into a distance down the list's
 * content. scrollViews gathers the candidates, listScrollView picks the first that fits, and listY
 * converts the point for it. Each step answers null or nothing when the one before finds none.
 */
#include "Panel/Views/ScrollViewLookup.h"

#include <QScrollArea>
#include <QScrollBar>

namespace norvale {

namespace {
void collect(QWidget* view, std::vector<QAbstractScrollArea*>& found) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) found.push_back(area);
    // Child windows are skipped because they have coordinates of their own.
    for (QObject* child : view->children())
        if (auto* subview = qobject_cast<QWidget*>(child); subview && !subview->isWindow()) collect(subview, found);
}
}  // namespace

std::vector<QAbstractScrollArea*> ScrollViewLookup::scrollViews(QWidget* view) {
    std::vector<QAbstractScrollArea*> found;
    if (view) collect(view, found);
    return found;
}

QAbstractScrollArea* ScrollViewLookup::listScrollView(QWidget* view, QPoint windowLocation) {
    for (QAbstractScrollArea* area : scrollViews(view)) {
        if (area->height() <= kLowestList) continue;
        const QRect inWindow(area->mapTo(area->window(), QPoint(0, 0)), area->size());
        if (inWindow.contains(windowLocation)) return area;
    }
    return nullptr;
}

std::optional<double> ScrollViewLookup::listY(QWidget* view, QPoint windowLocation) {
    QAbstractScrollArea* area = listScrollView(view, windowLocation);
    if (!area) return std::nullopt;
    QWidget* clip = area->viewport();
    const QPoint inClip = clip->mapFrom(clip->window(), windowLocation);
    // The area's frame and scroll bars lie outside the viewport, so a point on them gives no
    // position.
    if (!clip->rect().contains(inClip)) return std::nullopt;
    // A scroll area holding a content view measures in that view; one that draws its content itself
    // measures from the top of its viewport plus how far it is scrolled.
    if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
        QWidget* document = scroll->widget();
        if (!document) return std::nullopt;
        return double(document->mapFrom(document->window(), windowLocation).y());
    }
    // A point 40 below the viewport's top, scrolled by 100, gives 140.
    return double(inClip.y() + area->verticalScrollBar()->value());
}

}  // namespace norvale
