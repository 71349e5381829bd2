#include "Panel/Views/EdgeDissolve.h"

#include "Platform/Platform.h"
#include "Platform/Screens.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace norvale {

namespace {

// Keeps the mask's bands at their heights when the list is resized.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), resized(std::move(resized)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) resized();
        return false;
    }

private:
    std::function<void()> resized;
};

}  // namespace

EdgeDissolve::EdgeDissolve(QWidget* list, ListFades fades)
    : QObject(list), list(list), effect(new QGraphicsOpacityEffect(list)), target(fades) {
    top = fades.top ? 1 : 0;
    bottom = fades.bottom ? 1 : 0;
    effect->setOpacity(1);
    list->setGraphicsEffect(effect);
    list->installEventFilter(new ResizeWatch(this, [this] { apply(); }));
    apply();
}

void EdgeDissolve::setFades(ListFades fades) {
    if (fades == target) return;
    target = fades;
    const double fromTop = top, fromBottom = bottom;
    const double toTop = fades.top ? 1 : 0, toBottom = fades.bottom ? 1 : 0;
    if (easing) easing->stop();
    if (!list->isVisible() || platform::screens().reduceMotion()) {
        top = toTop;
        bottom = toBottom;
        apply();
        return;
    }
    if (!easing) {
        easing = new QVariantAnimation(this);
        easing->setDuration(int(kSeconds * 1000));
        easing->setEasingCurve(QEasingCurve::OutCubic);
        easing->setStartValue(0.0);
        easing->setEndValue(1.0);
    }
    easing->disconnect(this);
    connect(easing, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double done = value.toDouble();
        top = fromTop + (toTop - fromTop) * done;
        bottom = fromBottom + (toBottom - fromBottom) * done;
        apply();
    });
    easing->start();
}

double EdgeDissolve::opacityAt(double y) const {
    const double height = list->height();
    double opacity = 1;
    if (y < kTopBand) opacity = std::min(opacity, 1 - top + top * std::clamp(y / kTopBand, 0.0, 1.0));
    if (y > height - kBottomBand)
        opacity = std::min(opacity, 1 - bottom + bottom * std::clamp((height - y) / kBottomBand, 0.0, 1.0));
    return opacity;
}

void EdgeDissolve::apply() {
    const double height = std::max(1, list->height());
    QLinearGradient mask(0, 0, 0, height);
    mask.setColorAt(0, QColor(0, 0, 0, int(255 * (1 - top))));
    mask.setColorAt(std::min(1.0, kTopBand / height), Qt::black);
    mask.setColorAt(std::max(0.0, 1 - kBottomBand / height), Qt::black);
    mask.setColorAt(1, QColor(0, 0, 0, int(255 * (1 - bottom))));
    effect->setOpacityMask(QBrush(mask));
}

}  // namespace norvale
