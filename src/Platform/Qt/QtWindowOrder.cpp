/*
 * Keeps the windows ordered front in one list, sorted back to front. Ordering a window front
 * renews its place and raises the visible windows of higher levels again. Reading the order skips
 * hidden and destroyed windows, then adds the other visible top-level windows at the front end.
 */
#include "Platform/Qt/QtWindowOrder.h"

#include <QApplication>

#include <algorithm>

namespace norvale {

bool QtWindowOrder::behind(const Place& a, const Place& b) {
    if (a.level != b.level) return a.level < b.level;
    return a.orderedFront < b.orderedFront;
}

QtWindowOrder& QtWindowOrder::shared() {
    static QtWindowOrder order;
    return order;
}

void QtWindowOrder::front(QWidget* window, int level) {
    if (!window) return;
    // Leaves one entry per window, and clears out destroyed ones so that the loop below can use
    // each pointer.
    std::erase_if(entries, [window](const Entry& entry) { return !entry.window || entry.window == window; });
    // Ordering A, B, A at level 0 leaves B with 2 and A with 3, so A stands in front.
    entries.push_back({window, {level, ++counter}});
    std::ranges::stable_sort(entries, behind, &Entry::place);
    // The windows above its level go on standing above it.
    for (const Entry& entry : entries)
        if (entry.place.level > level && entry.window->isVisible()) entry.window->raise();
}

std::vector<QWidget*> QtWindowOrder::backToFront() const {
    std::vector<QWidget*> windows;
    for (const Entry& entry : entries)
        if (entry.window && entry.window->isVisible()) windows.push_back(entry.window);
    if (!qApp) return windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && std::ranges::find(windows, window) == windows.end()) windows.push_back(window);
    return windows;
}

}  // namespace norvale
