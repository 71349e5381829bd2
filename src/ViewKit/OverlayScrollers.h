#pragma once

// Placed in the settings window, gives every scroll area of the window overlay scroll bars, also those
// that a page builds a moment after it changes: each update styles the window at once and again 0.3
// seconds later. Nothing else about the scroll areas is changed.

#include "Runtime/NotificationCenter.h"

#include <QWidget>

namespace norvale {

class OverlayScrollers : public QWidget {
    Q_OBJECT
public:
    static constexpr double secondPassDelay = 0.3;

    explicit OverlayScrollers(QWidget* parent = nullptr);

    // The host calls this when what it shows changes (the page) and on each of its renders: the window is
    // styled at once and again after the delay.
    void refresh();

    // Styles the window this view is in; outside a window nothing happens.
    void apply();
    // Every scroll area under `view`, the view first, then its subviews in order.
    static void style(QWidget* view);

private:
    NotificationCenter::Subscription styleSubscription;
};

}  // namespace norvale
