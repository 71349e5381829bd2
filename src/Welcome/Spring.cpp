/*
 * Turns elapsed time into eased progress for callbacks. The QVariantAnimation in run counts
 * seconds up to the settling time, and each value goes through progress; animate maps that onto a
 * range. Both call back before they return, so what the callbacks use must be ready.
 */
#include "Welcome/Spring.h"

#include "Platform/Platform.h"
#include "Platform/Screens.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norvale {

double Spring::progress(double seconds, double response) {
    if (seconds <= 0) return 0;
    // The curve only nears 1, so it is cut to exactly 1 once settled; a zero response never
    // reaches the division.
    if (response <= 0 || seconds >= settleSeconds(response)) return 1;
    const double omega = 2 * std::numbers::pi / response;
    // With a response of 0.3, 0.15 seconds makes omega times seconds equal pi, giving about 0.82.
    return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
}

QPointer<QVariantAnimation> Spring::run(QObject* owner, double response, double delay,
                                        std::function<void(double)> step, std::function<void()> done) {
    if (platform::screens().reduceMotion()) {
        step(1);
        if (done) done();
        return nullptr;
    }
    const double total = settleSeconds(response);
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(total);
    animation->setDuration(int(std::lround(total * 1000)));
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step, response](const QVariant& value) { step(progress(value.toDouble(), response)); });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [step, done] {
        step(1);
        if (done) done();
    });
    QPointer<QVariantAnimation> running(animation);
    // Applied at once even with a delay, so the end state does not show during the wait. The
    // timer's context is the animation, so an owner deleted meanwhile cancels the start.
    step(0);
    QTimer::singleShot(int(std::lround(std::max(delay, 0.0) * 1000)), animation,
                       [animation] { animation->start(QAbstractAnimation::DeleteWhenStopped); });
    return running;
}

QPointer<QVariantAnimation> Spring::animate(QObject* owner, double response, double from, double to,
                                            std::function<void(double)> apply) {
    return run(owner, response, 0, [from, to, apply](double progress) { apply(from + (to - from) * progress); });
}

}  // namespace norvale
