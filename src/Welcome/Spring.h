#pragma once

// The welcome's motion: a spring with no overshoot (damping fraction 1), as the platform's declarative
// animations run it. A response of r seconds is the period of the undamped spring, so the value follows
// 1 - (1 + w t) e^(-w t) with w = 2 pi / r, and it is within a thousandth of its end after about 1.47 r.
// Under reduce motion (read when the animation would start) the end is reached at once.

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>

namespace norvale {

class Spring {
public:
    // The spring's progress from 0 to 1 after `seconds`.
    static double progress(double seconds, double response);
    // How long it runs until it counts as settled.
    static double settleSeconds(double response) { return 1.47 * response; }

    // Calls `step` with the progress, first after `delay` seconds and last with exactly 1, then `done`.
    // The animation belongs to `owner` and goes with it. None when the end was reached at once.
    static QPointer<QVariantAnimation> run(QObject* owner, double response, double delay,
                                           std::function<void(double)> step, std::function<void()> done = {});
    // Moves a value from `from` to `to` along the spring, handing each value to `apply`.
    static QPointer<QVariantAnimation> animate(QObject* owner, double response, double from, double to,
                                               std::function<void(double)> apply);
};

}  // namespace norvale
