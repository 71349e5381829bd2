/*
 * Turns the current permission states into three rows, each ending in a finished chip or in a
 * button that leads to the fix. The constructor sets up what triggers a rebuild and then builds
 * once. build() asks the services afresh on each run, and nothing here edits a row in place, so a
 * click changes a row only through a later build. The browsers' row depends on attentionCount,
 * which works on plain setups without a page.
 */
#include "Settings/PermissionSettings.h"

#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "Platform/ScreenCapture.h"
#include "Runtime/Localized.h"
#include "Runtime/NotificationCenter.h"
#include "Switcher/WindowPictures.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/PillButton.h"
#include "Settings/SettingRow.h"
#include "Settings/SettingsFormSection.h"
#include "Settings/SettingsOpener.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>

#include <algorithm>

namespace norvale {

namespace {

std::string allowedText() { return norvale::tr("Allowed", "Settings › Permissions: the permission is granted"); }
std::string notYetText() { return norvale::tr("Not yet", "Settings › Permissions: the permission is not granted yet"); }
std::string openSettingsText() { return norvale::tr("Open System Settings", "Settings › Permissions: opens the pane to grant it"); }

// The button is made without a parent; the layout or row it is later added to takes it over.
PillButton* pill(const std::string& title, const char* name) {
    auto* button = new PillButton(QString::fromStdString(title), PillStyle{false, 28, Theme::brand()});
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// "Not yet" beside the button that fixes it.
QWidget* notYet(PillButton* button) {
    // Adding the chip and the button to this widget's layout makes them its children, so the
    // caller has one widget to place and one owner to think about.
    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new StateChip(notYetText(), StateChip::State::attention), 0, Qt::AlignVCenter);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return control;
}

}  // namespace

PermissionSettings::PermissionSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent), services(std::move(services)) {
    setScrollable(false);
    // A browser that starts or quits may need something else.
    buildOnLaunchAndQuit();
    // Written with this-> because the constructor's parameter has the same name and has already
    // been moved from.
    watchWhileShown(this->services.permissions);
    buildNow();
}




// A browser counts once however much it lacks. With one browser that has Automation denied and an
// unreadable folder, and a second with no Automation value and no folder needed, the result is 1.
int PermissionSettings::attentionCount(const std::vector<BrowserSetup>& setups) {
    return int(std::count_if(setups.begin(), setups.end(), [](const BrowserSetup& setup) {
        // An empty automation value counts as nothing to fix, and testing it first keeps the
        // dereference valid.
        const bool automation = setup.automation && *setup.automation != Permissions::Automation::allowed;
        return automation || (setup.folderNeeded && !setup.folderReads);
    }));
}

void PermissionSettings::build() {
    const Color tint = Color::rgb255(90, 140, 204);
    auto* section = addSection();

    QWidget* accessibility = nullptr;
    if (services.permissions.accessibility()) {
        accessibility = new StateChip(allowedText(), StateChip::State::done);
    } else {
        auto* open = pill(openSettingsText(), "openAccessibility");
        connect(open, &QAbstractButton::clicked, this, [] {
            (void)platform::accessibility().isProcessTrustedWithPrompt(true);
            // The answer of the call above is dropped, so the pane opens whatever it was.
            SystemSettingsPane::open(SystemSettingsPane::accessibility);
        });
        accessibility = notYet(open);
    }
    accessibility->setObjectName(QStringLiteral("accessibility"));
    section->addRow(new SettingRow("hand.raised.fill", tint, norvale::tr("Accessibility", "The macOS permission, as System Settings names it"),
                                   norvale::tr("Reads window titles and brings windows forward. Never what is in them.",
                                      "Settings › Permissions: what Accessibility is for"),
                                   accessibility));

    QWidget* capture = nullptr;
    if (services.permissions.screenRecording()) {
        capture = new StateChip(allowedText(), StateChip::State::done);
    } else {
        auto* open = pill(openSettingsText(), "openScreenCapture");
        open->setToolTip(QString::fromStdString(
            norvale::tr("macOS has you quit and reopen Norvale after.", "Settings › Permissions: the screen-capture button's tip")));
        connect(open, &QAbstractButton::clicked, this, [] {
            // Runs that only draw views never set off the system's request.
            if (WindowPictures::isCheckRun()) return;
            (void)platform::screenCapture().request();
            SystemSettingsPane::open(SystemSettingsPane::screenCapture);
        });
        // The button stands alone, without the "Not yet" chip of the other two rows, because this
        // permission is optional.
        capture = open;
    }
    // When the permission is missing, the control is the button itself, so this name replaces the
    // one pill() gave it. In the other two rows the name goes to the container and the button
    // keeps its own.
    capture->setObjectName(QStringLiteral("screenCapture"));
    section->addRow(new SettingRow("macwindow", tint, WindowPictures::permissionName(),
                                   norvale::tr("Optional. Shows each window’s picture in the switcher.",
                                      "Settings › Permissions: what screen capture is for"),
                                   capture));

    QWidget* browsers = nullptr;
    // No setups at all also gives 0, so the row then shows "Allowed".
    if (attentionCount(services.setups()) == 0) {
        browsers = new StateChip(allowedText(), StateChip::State::done);
    } else {
        auto* show = pill(norvale::tr("Show Browsers", "Settings › Permissions: goes to the Browsers page"), "showBrowsers");
        // Posting a notification lets the page ask for another section without holding the window
        // or the view that switches sections.
        connect(show, &QAbstractButton::clicked, this, [] {
            NotificationCenter::shared().post(SettingsOpener::showSettingsSection,
                                              SettingsSection(SettingsSection::Case::browsers));
        });
        browsers = notYet(show);
    }
    browsers->setObjectName(QStringLiteral("browsers"));
    section->addRow(new SettingRow("globe", tint, norvale::tr("Browsers", "Settings › Permissions: the browsers' row"),
                                   norvale::tr("Automation and profile folders, allowed per browser.",
                                      "Settings › Permissions: what the browsers' row covers"),
                                   browsers));
}

}  // namespace norvale
