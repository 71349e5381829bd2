/*
 * Fills the snapshot registry with one maker per step of the welcome and one for its separate
 * pictures. Registering draws nothing: each maker builds its widget when the registry calls it and
 * hands over ownership.
 */
#include "Welcome/WelcomeSnapshots.h"

#include "Platform/Qt/SnapshotRegistry.h"
#include "ViewKit/SnapshotSheet.h"
#include "Welcome/MenuBarPicture.h"
#include "Welcome/MiniPanel.h"
#include "Welcome/MiniSwitcher.h"
#include "Welcome/OnboardingView.h"
#include "Welcome/PermissionPicture.h"
#include "Welcome/ShortcutStep.h"

#include <string>

namespace norvale {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a step without
// a name here.
const char* stepName(OnboardingView::Step step) {
    switch (step) {
    case OnboardingView::Step::meet: return "Welcome.meet";
    case OnboardingView::Step::accessibility: return "Welcome.accessibility";
    case OnboardingView::Step::browsers: return "Welcome.browsers";
    case OnboardingView::Step::shortcut: return "Welcome.shortcut";
    case OnboardingView::Step::windows: return "Welcome.windows";
    case OnboardingView::Step::menuBar: return "Welcome.menuBar";
    }
    // Reached only by a value that is none of the listed steps.
    return "Welcome";
}

// Gives back the same pointer with its own type, so a new view can be sized inside a row's list.
template <typename View>
View* sized(View* view, int width, int height) {
    view->setFixedSize(width, height);
    return view;
}

std::unique_ptr<QWidget> pictures() {
    auto sheet = std::make_unique<SnapshotSheet>();
    const std::vector<MiniRow> rows = ShortcutStep::samples();
    sheet->addRow("MiniPanel", {sized(new MiniPanel("Recent first", rows, false, "", false), 440, 166),
                                sized(new MiniPanel("Recent first", rows, true, "", false), 440, 166)});
    sheet->addRow("MiniPanel, query, compact", {sized(new MiniPanel("Tabs", rows, false, "inbox", true), 300, 166)});
    // 676 by 178 is also the size WindowsStep gives its switcher, so the sheet shows it at that
    // scale.
    sheet->addRow("MiniSwitcher", {sized(new MiniSwitcher(false), 676, 178)});
    sheet->addRow("with pictures", {sized(new MiniSwitcher(true), 676, 178)});
    sheet->addRow("MenuBarPicture", {sized(new MenuBarPicture, 560, 36)});
    sheet->addRow("PermissionPicture", {sized(new PermissionPicture(false), 300, 196),
                                        sized(new PermissionPicture(true), 300, 196)});
    return sheet;
}

}  // namespace

void registerWelcomeSnapshots(SnapshotRegistry& registry, std::function<WelcomeServices()> services) {
    for (OnboardingView::Step step : OnboardingView::allSteps) {
        // step and services are captured by value because the maker outlives this loop. services()
        // runs at each drawing, so the stores need not be ready at registration.
        registry.add(stepName(step), [step, services](const std::string&) -> std::unique_ptr<QWidget> {
            return std::make_unique<OnboardingView>(step, true, services());
        });
    }
    registry.add("WelcomePictures", [](const std::string&) { return pictures(); });
}

}  // namespace norvale
