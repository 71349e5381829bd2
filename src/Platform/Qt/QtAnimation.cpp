/*
 * Moves an opacity, a window's geometry or a plain number through one shared path. The public
 * calls pick the start value and a setter, and run() either applies the end value at once or
 * builds a Qt animation that calls the setter at each step. The animation is a child of its window
 * or owner, which is also the connection context, so destroying that object midway drops the
 * remaining steps and the completion. A null window, owner or setter gives no animation and no
 * completion.
 */
#include "Platform/Qt/QtAnimation.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Screens.h"
#include "Runtime/MainLoop.h"

#include <QWidget>

namespace norvale {

namespace {
QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Posts the completion instead of calling it, so the immediate and the animated endings both reach
// the caller through the main loop.
void finish(QtAnimation::Completion completion) {
    if (completion) MainLoop::current().post(std::move(completion));
}

template <typename Apply>
QPointer<QVariantAnimation> run(QObject* window, QVariant from, QVariant to, double seconds, TimingCurve curve,
                                Apply apply, QtAnimation::Completion completion) {
    if (!window) return nullptr;
    // The duration is tested first, so a zero duration never asks the platform for its screens.
    if (seconds <= 0 || platform::screens().reduceMotion()) {
        apply(to);
        finish(std::move(completion));
        return nullptr;
    }
    auto* animation = new QVariantAnimation(window);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // Qt takes whole milliseconds and the fraction is cut off: 0.25 seconds becomes 250.
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QtAnimation::easing(curve));
    QObject::connect(animation, &QVariantAnimation::valueChanged, window, apply);
    QObject::connect(animation, &QVariantAnimation::finished, window,
                     [completion = std::move(completion)]() mutable { finish(std::move(completion)); });
    // The object is deleted once it stops, which clears the returned QPointer. Qt emits finished
    // only when the end is reached, so calling stop() early skips the completion.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
}  // namespace

QEasingCurve QtAnimation::easing(TimingCurve curve) {
    switch (curve) {
    case TimingCurve::linear: return QEasingCurve(QEasingCurve::Linear);
    case TimingCurve::easeIn: return bezier(0.42, 0, 1, 1);
    case TimingCurve::easeOut: return bezier(0, 0, 0.58, 1);
    case TimingCurve::easeInEaseOut: return bezier(0.42, 0, 0.58, 1);
    }
    return QEasingCurve(QEasingCurve::Linear);
}

QPointer<QVariantAnimation> QtAnimation::alpha(QWidget* window, double to, double seconds, TimingCurve curve,
                                               Completion completion) {
    if (!window) return nullptr;
    return run(window, window->windowOpacity(), to, seconds, curve,
               [window](const QVariant& value) { window->setWindowOpacity(value.toDouble()); },
               std::move(completion));
}

QPointer<QVariantAnimation> QtAnimation::frame(QWidget* window, const Rect& target, double seconds,
                                               TimingCurve curve, Completion completion) {
    if (!window) return nullptr;
    const QRectF to = QtCoordinates::toQt(target, QtCoordinates::primaryHeight());
    // Steps are interpolated in fractions and rounded to whole pixels only when set, so rounding
    // errors do not add up.
    return run(window, QRectF(window->geometry()), to, seconds, curve,
               [window](const QVariant& value) { window->setGeometry(value.toRectF().toRect()); },
               std::move(completion));
}

QPointer<QVariantAnimation> QtAnimation::value(QObject* owner, double from, double to, double seconds,
                                               TimingCurve curve, std::function<void(double)> apply,
                                               Completion completion) {
    if (!owner || !apply) return nullptr;
    return run(owner, from, to, seconds, curve, [apply = std::move(apply)](const QVariant& value) { apply(value.toDouble()); },
               std::move(completion));
}

}  // namespace norvale
