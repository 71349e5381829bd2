/*
 * Creates, keeps and drops the process's single welcome window through one held pointer. Opening
 * with a replay first drops the old window; otherwise a held one is reused as it stands, and a new
 * one takes its first step from the defaults in the given services. Both paths end by activating
 * the program and raising the window.
 */
#include "Welcome/OnboardingOpener.h"

#include "Platform/Application.h"
#include "Platform/Defaults.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtWindow.h"
#include "Runtime/Localized.h"
#include "System/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>

namespace norvale {

namespace {

QPointer<QtWindow>& held() {
    // The pointer turns null by itself when the window is destroyed, so the null test in open also
    // covers a window deleted at quit.
    static QPointer<QtWindow> window;
    return window;
}

}  // namespace

void OnboardingOpener::open(bool replay) { open(replay, WelcomeServices::shared()); }

void OnboardingOpener::open(bool replay, WelcomeServices services) {
    if (replay) dropWindow();
    if (!held()) {
        const OnboardingView::Step first = replay ? OnboardingView::Step::meet : savedStep(services.defaults);
        const Size size{OnboardingView::width, OnboardingView::height};
        auto* window = new QtWindow(norvale::tr("Welcome to Norvale", "The welcome window's title and its first heading"),
                                    size, size);
        // Titled and closable only: no resizing, no miniaturizing, no zooming.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setFixedSize(int(size.width), int(size.height));
        // The services are moved away here, so the saved step has to be read from their defaults
        // before this line.
        window->setContentView(new OnboardingView(first, false, std::move(services)));
        window->center();
        // The window outlives every step but not the application object.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        held() = window;
    }
    platform::application().activateIgnoringOtherApps();
    held()->makeKeyAndOrderFront();
}

bool OnboardingOpener::isFinished(const DefaultsDomain& defaults) {
    return defaults.boolean(doneKey).value_or(settings::onboardingDone.fallback) ||
           defaults.boolean(welcomedKey).value_or(settings::welcomed.fallback);
}

OnboardingView::Step OnboardingOpener::savedStep() { return savedStep(UserDefaults::app()); }

OnboardingView::Step OnboardingOpener::savedStep(const DefaultsDomain& defaults) {
    // A finished welcome with 5 still stored starts at meet; unfinished, a stored 3 gives shortcut
    // and 9 falls back to meet.
    if (isFinished(defaults)) return OnboardingView::Step::meet;
    std::int64_t stored = defaults.integer(stepKey).value_or(settings::onboardingStep.fallback);
    return OnboardingView::step(stored).value_or(OnboardingView::Step::meet);
}

QtWindow* OnboardingOpener::window() { return held(); }

void OnboardingOpener::dropWindow() {
    QPointer<QtWindow> window = held();
    // Cleared before close, so code that runs during the closing already finds no held window.
    held() = nullptr;
    if (!window) return;
    window->close();
    // Done is pressed inside the window: it goes once the click has been handled.
    window->deleteLater();
}

}  // namespace norvale
