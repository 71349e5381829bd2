#pragma once

// Window animations as the system runs them: an opacity or a frame moved over a duration along one of
// the system's timing curves, with a completion on the main loop. Under reduce motion (read when each
// animation would start) the end value is set at once and the completion still runs.

#include "Platform/Geometry.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>

class QWidget;

namespace norvale {

enum class TimingCurve { linear, easeIn, easeOut, easeInEaseOut };

class QtAnimation {
public:
    using Completion = std::function<void()>;

    // The system's cubic Bézier timing curves: ease-in (0.42, 0, 1, 1), ease-out (0, 0, 0.58, 1),
    // ease-in-ease-out (0.42, 0, 0.58, 1).
    static QEasingCurve easing(TimingCurve curve);

    // The running animation, or none when the value was set at once. It deletes itself when it ends.
    static QPointer<QVariantAnimation> alpha(QWidget* window, double to, double seconds, TimingCurve curve,
                                             Completion completion = {});
    // `frame` in the program's coordinates.
    static QPointer<QVariantAnimation> frame(QWidget* window, const Rect& frame, double seconds, TimingCurve curve,
                                             Completion completion = {});
    // Any other value, handed to `apply` at each step; the animation goes with `owner`.
    static QPointer<QVariantAnimation> value(QObject* owner, double from, double to, double seconds, TimingCurve curve,
                                             std::function<void(double)> apply, Completion completion = {});
};

}  // namespace norvale
