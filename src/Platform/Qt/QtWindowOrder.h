#pragma once

// The order the program's windows stand in on screen, as the window server keeps it: by level (a
// floating panel's level above the normal windows' 0), and within a level the window ordered front last
// in front. Qt keeps no order of its own that every platform reports (offscreen has none), so each window
// says here when it is ordered front; the window system's own stacking is kept to the same order, since
// a plain X server without a window manager knows nothing of levels. The staged run's picture of the
// screen paints the windows in this order.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace norvale {

class QtWindowOrder {
public:
    // Where a window stands: its level, and when it was last ordered front.
    struct Place {
        int level = 0;
        std::uint64_t orderedFront = 0;
        bool operator==(const Place&) const = default;
    };
    // Whether a window at `a` stands behind one at `b`.
    static bool behind(const Place& a, const Place& b);

    static QtWindowOrder& shared();

    // The window was ordered front within its level; the windows of higher levels stay above it.
    void front(QWidget* window, int level);
    // The visible windows of the program, back to front; windows never ordered front through here (the
    // menus Qt pops up) stand in front of the others.
    std::vector<QWidget*> backToFront() const;

private:
    struct Entry {
        QPointer<QWidget> window;
        Place place;
    };
    std::vector<Entry> entries;
    std::uint64_t counter = 0;
};

}  // namespace norvale
