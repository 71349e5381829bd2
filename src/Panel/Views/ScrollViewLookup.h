#pragma once

// Finding the panel's list under a click: the list is the first scroll view, depth first, that is more
// than 28 points high and lies under the click, so a single strip of chips (28 points) is never taken
// for it. Locations are in the coordinates of the window the views are in.

#include <QAbstractScrollArea>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

namespace norvale {

class ScrollViewLookup {
public:
    static constexpr int kLowestList = 28;

    ScrollViewLookup() = delete;

    // `view` itself when it is a scroll view, then the scroll views of each subview in order, parents
    // ahead of their children.
    static std::vector<QAbstractScrollArea*> scrollViews(QWidget* view);
    static QAbstractScrollArea* listScrollView(QWidget* view, QPoint windowLocation);
    // Points down from the top of the list's content to the location, none unless the location is over
    // the visible part of the list's content.
    static std::optional<double> listY(QWidget* view, QPoint windowLocation);
};

}  // namespace norvale
