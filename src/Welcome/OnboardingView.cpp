/*
 * Shows one welcome step at a time and moves between steps. Each step gets callbacks that call go
 * with its neighbours, so the order of the welcome lives in makeStep alone. A move saves the new
 * step, swaps the step widget at once and leaves only a picture of the old one to fade out. With
 * reduced motion, or while the view is not visible, the swap happens without any fade.
 */
#include "Welcome/OnboardingView.h"

#include "Platform/Defaults.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Welcome/AccessibilityStep.h"
#include "Welcome/BrowsersStep.h"
#include "Welcome/MeetStep.h"
#include "Welcome/MenuBarStep.h"
#include "Welcome/OnboardingOpener.h"
#include "Welcome/ShortcutStep.h"
#include "Welcome/Spring.h"
#include "Welcome/StepGround.h"
#include "Welcome/WindowsStep.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QResizeEvent>

namespace norvale {

namespace {

constexpr double transitionResponse = 0.4;

// Fades a view in (`to` 1) or out (`to` 0), moving it off towards the leading edge when `slides`.
void fade(QWidget* view, double to, bool slides) {
    // The effect starts at the opposite end, 0 for a fade in and 1 for a fade out, so the view
    // does not flash at its final opacity before the first spring value.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(1 - to);
    view->setGraphicsEffect(effect);
    // The view can be deleted while the spring still runs, for example by a quick second move, so
    // both callbacks check this pointer first.
    QPointer<QWidget> target(view);
    const int width = view->width();
    Spring::run(
        view, transitionResponse, 0,
        [target, effect, to, slides, width](double progress) {
            if (!target) return;
            effect->setOpacity(to > 0 ? progress : 1 - progress);
            // The width was taken at the start: a picture 960 wide stands at x = -480 when
            // progress is 0.5.
            if (slides) target->move(int(-width * progress), target->y());
        },
        [target, to] {
            if (!target) return;
            // Removing the effect also deletes it, and the view paints directly again; a view
            // faded out has no further use and is deleted.
            if (to > 0) target->setGraphicsEffect(nullptr);
            else target->deleteLater();
        });
}

}  // namespace

OnboardingView::OnboardingView(Step step, bool rendering, WelcomeServices services, QWidget* parent)
    : QWidget(parent), current(step), rendering(rendering), services(std::move(services)) {
    setFixedSize(int(width), int(height));
    auto* ground = new StepGround(this);
    ground->setGeometry(rect());
    // The first step shown is not saved: only the moves are.
    shown = makeStep(step);
}

OnboardingView::~OnboardingView() = default;

void OnboardingView::go(Step step) {
    if (!rendering) services.defaults.set(OnboardingOpener::stepKey, rawValue(step));
    const Step from = current;
    current = step;
    // Only one outgoing picture is kept: a move made during a fade removes the earlier picture.
    if (leaving) leaving->deleteLater();
    if (shown) {
        // The step leaves at once, with everything it had going (a pending move on, a recording); what
        // fades out is its picture.
        if (!platform::screens().reduceMotion() && isVisible()) {
            auto* picture = new QLabel(this);
            picture->setPixmap(shown->grab());
            picture->setGeometry(shown->geometry());
            picture->show();
            fade(picture, 0, from == Step::meet);
            leaving = picture;
        }
        shown->hide();
        // Deletion is deferred because the call comes from a back or next action that the step
        // itself holds and may still be running.
        shown->deleteLater();
    }
    shown = makeStep(step);
    // A child added to a parent already on screen stays hidden until it is shown; the
    // constructor's first step appears together with its parent.
    shown->show();
    if (!platform::screens().reduceMotion() && isVisible()) fade(shown, 1, false);
}

QWidget* OnboardingView::makeStep(Step step) {
    QWidget* view = nullptr;
    // A new Step value needs a case here, since view would otherwise still be null when it is used
    // below.
    switch (step) {
    case Step::meet: view = new MeetStep([this] { go(Step::accessibility); }); break;
    case Step::accessibility:
        view = new AccessibilityStep([this] { go(Step::meet); }, [this] { go(Step::browsers); }, services.permissions);
        break;
    case Step::browsers:
        view = new BrowsersStep([this] { go(Step::accessibility); }, [this] { go(Step::shortcut); }, services);
        break;
    case Step::shortcut:
        view = new ShortcutStep([this] { go(Step::browsers); }, [this] { go(Step::windows); }, services.hotkeys);
        break;
    case Step::windows:
        view = new WindowsStep([this] { go(Step::shortcut); }, [this] { go(Step::menuBar); }, services.hotkeys,
                               services.permissions);
        break;
    case Step::menuBar: view = new MenuBarStep([this] { go(Step::windows); }, rendering, services.defaults); break;
    }
    view->setParent(this);
    view->setGeometry(rect());
    return view;
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* child : findChildren<StepGround*>(Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
    if (shown) shown->setGeometry(rect());
}

}  // namespace norvale
