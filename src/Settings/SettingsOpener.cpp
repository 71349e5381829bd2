#include "Settings/SettingsOpener.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Runtime/NotificationCenter.h"
#include "Settings/OwnWindow.h"
#include "Settings/SettingsView.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

OwnWindow*& settingsWindow() {
    // Kept for the life of the process: closing the window only hides it.
    static OwnWindow* window = nullptr;
    return window;
}

}  // namespace

OwnWindow* SettingsOpener::window() { return settingsWindow(); }

void SettingsOpener::open(std::optional<SettingsSection> section) {
    OwnWindow*& window = settingsWindow();
    if (!window) {
        const SettingsSection start = section.value_or(SettingsSection::Case::general);
        const Size size{double(SettingsView::width), double(SettingsView::minimumHeight)};
        window = new OwnWindow(start.title(), size, size);
        // The width is fixed and the height free; the window never zooms or goes full screen.
        window->setMaximumSize(SettingsView::width, QWIDGETSIZE_MAX);
        window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        window->setWindowFlag(Qt::WindowFullscreenButtonHint, false);
        window->setContentView(new SettingsView(start, SettingsServices::shared()));
        window->center();
        window->setFrameAutosaveName("Settings",
                                     [](const Rect& saved) { return restoredFrame(saved, platform::screens().screens()); });
        if (const auto size = corrected(window->frame().size))
            window->resize(int(std::lround(size->width)), int(std::lround(size->height)));
        window->setWindowTitle(QString::fromStdString(start.title()));
    } else if (section) {
        NotificationCenter::shared().post(showSettingsSection, *section);
    }
    platform::application().activateIgnoringOtherApps();
    window->makeKeyAndOrderFront();
    // No field, the search included, has the keyboard when the window shows.
    if (QWidget* focused = window->focusWidget()) focused->clearFocus();
    window->setFocus(Qt::OtherFocusReason);
}

}  // namespace norvale
