#pragma once

// Keeps a view in step with the stores it shows: runs `draw` now, recording the observed fields it
// reads, and again each time one of them changes. The new draw waits until the change that told it is
// done, since the change may come from a click on a control the draw replaces.

#include "Runtime/Observed.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace norvale {

class Redraw {
public:
    Redraw() = default;
    Redraw(const Redraw&) = delete;
    Redraw& operator=(const Redraw&) = delete;

    // `owner` is the view; nothing is drawn once it is gone.
    void start(QObject* owner, std::function<void()> draw);

private:
    void run();

    QPointer<QObject> owner;
    std::function<void()> draw;
    Tracking tracking;
    bool posted = false;
};

}  // namespace norvale
