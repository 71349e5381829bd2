/*
 * Moves one number to its target, either at once or through a Qt animation that writes each step.
 * Both ways end in stepped(), so the repaint and onStep happen for jumps too.
 */
#include "Switcher/Views/SwitcherTween.h"

#include "Platform/Qt/QtAnimation.h"

namespace norvale {

SwitcherTween::~SwitcherTween() {
    // The animation belongs to the view and its step closure captures this tween, so it must not
    // run on after the tween is gone.
    if (running) running->stop();
}

void SwitcherTween::stepped() {
    view->update();
    if (onStep) onStep();
}

void SwitcherTween::animate(double to, double seconds) {
    // Asking again for the same target leaves a running animation alone instead of restarting its
    // time.
    if (to == goal && (running || current == to)) return;
    goal = to;
    if (running) running->stop();
    // A view nobody sees (not yet shown, or drawn straight to a picture) has nothing to animate.
    if (seconds <= 0 || current == to || !view->isVisible()) {
        current = to;
        stepped();
        return;
    }
    auto* animation = new QVariantAnimation(view);
    animation->setStartValue(current);
    animation->setEndValue(to);
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setEasingCurve(QtAnimation::easing(TimingCurve::easeOut));
    QObject::connect(animation, &QVariantAnimation::valueChanged, view, [this](const QVariant& step) {
        current = step.toDouble();
        stepped();
    });
    // The pointer clears itself when the finished animation is deleted.
    running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace norvale
