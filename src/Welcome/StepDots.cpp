/*
 * Draws the row of progress capsules and words the same position for screen readers. The static
 * dot decides size and colour for both sizeHint and paintEvent, so the measured width and the
 * drawn row agree.
 */
#include "Welcome/StepDots.h"

#include "Runtime/Localized.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QPainter>

#include <cmath>

namespace norvale {

StepDots::StepDots(OnboardingView::Step current, QWidget* parent) : QWidget(parent), current(current) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(label(current)));
}

StepDots::Dot StepDots::dot(OnboardingView::Step step, OnboardingView::Step current) {
    if (step == current) return {QSizeF(22, 7), Theme::brand()};
    // Done means a lower raw value than the current step, so the raw values must follow the order
    // in which the steps are shown.
    const bool done = OnboardingView::rawValue(step) < OnboardingView::rawValue(current);
    return {QSizeF(7, 7), Theme::primary().opacity(done ? 0.3 : 0.12)};
}

std::string StepDots::label(OnboardingView::Step current) {
    // Raw values count from 0, so a raw value of 1 reads as step 2.
    return trf("Step {} of {}", "The welcome's progress dots: the step shown and the number of steps",
               OnboardingView::rawValue(current) + 1, OnboardingView::allSteps.size());
}

QSize StepDots::sizeHint() const {
    // Starting at minus one gap cancels the gap added after the last dot. Six steps would give 22
    // + 5 * 7 + 5 * 6 = 87.
    double width = -spacing;
    for (auto step : OnboardingView::allSteps) width += dot(step, current).size.width() + spacing;
    return {int(std::ceil(width)), 7};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double x = (width() - sizeHint().width()) / 2.0;
    for (auto step : OnboardingView::allSteps) {
        const Dot shape = dot(step, current);
        const QRectF bounds(x, (height() - shape.size.height()) / 2, shape.size.width(), shape.size.height());
        painter.fillPath(ContinuousShape::capsule(bounds), shape.fill.in(this));
        x += shape.size.width() + spacing;
    }
}

}  // namespace norvale
