#pragma once

// Placed inside a list of the panel, turns the list's scroll area into a thin, auto-hiding overlay
// scroller with insets and no horizontal bar. It draws nothing and takes no clicks; it only finds the
// scroll area around it and sets it up, again when the system's preferred scroller style changes.

#include "Runtime/NotificationCenter.h"
#include "ViewKit/EdgeInsets.h"

#include <QWidget>

namespace norvale {

class ThinScroller {
public:
    class Finder;

    explicit ThinScroller(EdgeInsets insets) : insets(insets) {}
    // Puts a finder with these insets into `listContent`, the widget the scroll area scrolls.
    Finder* make(QWidget* listContent) const;
    // Copies possibly new insets into the finder and applies them at once.
    void update(Finder& finder) const;

    EdgeInsets insets;
};

// No Q_OBJECT: the meta-object compiler cannot read nested classes, and the finder needs no signals.
class ThinScroller::Finder : public QWidget {
public:
    explicit Finder(QWidget* parent = nullptr);

    EdgeInsets insets;

    // Sets up the enclosing scroll area; outside one it changes nothing.
    void apply();
    // The system changed its preferred scroller style: apply again on the next turn of the loop.
    void styleChanged();

protected:
    bool event(QEvent* event) override;

private:
    NotificationCenter::Subscription styleSubscription;
};

}  // namespace norvale
