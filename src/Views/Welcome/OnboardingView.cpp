#include "Views/Welcome/OnboardingView.h"

#include "Platform/Defaults.h"
#include "Views/Welcome/OnboardingOpener.h"

#include <QResizeEvent>

namespace norvale {

OnboardingView::OnboardingView(Step step, bool rendering, WelcomeServices services, QWidget* parent)
    : QWidget(parent), current(step), rendering(rendering), services(std::move(services)) {
    setFixedSize(int(width), int(height));
    // The first step shown is not saved: only the moves are.
    shown = makeStep(step);
}

OnboardingView::~OnboardingView() = default;

void OnboardingView::go(Step step) {
    if (!rendering) services.defaults.set(OnboardingOpener::stepKey, rawValue(step));
    if (shown) shown->deleteLater();
    current = step;
    shown = makeStep(step);
    shown->show();
}

// Each step's view follows; until then a step is an empty page.
QWidget* OnboardingView::makeStep(Step) {
    auto* view = new QWidget(this);
    view->setGeometry(rect());
    return view;
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shown) shown->setGeometry(rect());
}

}  // namespace norvale
