/*
 * Reduces a browser's setup to one Shows value, then builds the chip, button or folder control for
 * that value as the single item of a row. The setup is read at construction and nothing watches
 * it, so a permission that changes later shows only in a newly built control. A click hands the
 * request to the permissions, the setup or System Settings and changes nothing in the control
 * itself.
 */
#include "ViewKit/AutomationControl.h"

#include "Runtime/Localized.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/FolderControl.h"
#include "ViewKit/StateChip.h"

#include <QHBoxLayout>

namespace norvale {

AutomationControl::Shows AutomationControl::shows(const BrowserSetup& setup) {
    // The empty case has to be settled before the switch dereferences the optional.
    if (!setup.automation) return Shows::folder;
    switch (*setup.automation) {
    case Permissions::Automation::allowed: return Shows::allowedChip;
    case Permissions::Automation::denied: return Shows::openSystemSettings;
    case Permissions::Automation::notAsked:
    case Permissions::Automation::unknown: return Shows::allow;
    case Permissions::Automation::notRunning: return Shows::openAndAllow;
    case Permissions::Automation::unresponsive: return Shows::notAnsweringChip;
    }
    // The switch has no default, so a compiler can warn when a new state lacks a case; a value
    // outside the enumerators ends here.
    return Shows::allow;
}

AutomationControl::AutomationControl(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Also fills the action member, so button() stays null for the chips and the folder control.
    auto button = [this](const std::string& title) {
        action = new QPushButton(QString::fromStdString(title), this);
        return action;
    };

    QWidget* shown = nullptr;
    switch (shows(setup)) {
    case Shows::folder: shown = new FolderControl(setup, stores, this); break;
    case Shows::allowedChip:
        shown = new StateChip(norvale::tr("Allowed", "Welcome window: the permission is granted"), StateChip::State::done);
        break;
    case Shows::openSystemSettings:
        shown = button(norvale::tr("Open System Settings", "Button: opens the System Settings pane for the permission"));
        action->setToolTip(QString::fromStdString(
            norvale::tr("Turned down once. Allow it again under Privacy & Security › Automation.",
               "Tooltip of the System Settings button beside a browser turned down")));
        connect(action, &QPushButton::clicked, this, [] { SystemSettingsPane::open(SystemSettingsPane::automation); });
        break;
    case Shows::allow:
        shown = button(norvale::tr("Allow…", "Welcome window button: asks for a permission"));
        // The setup parameter is gone by the time of a click, so the kind is copied; the
        // permissions are held by reference and must outlive the button.
        connect(action, &QPushButton::clicked, this,
                [kind = setup.kind, &permissions = stores.permissions] { permissions.ask(kind); });
        break;
    case Shows::openAndAllow:
        shown = button(norvale::tr("Open and Allow…", "Button: launches the browser, then asks for Automation of it"));
        // The call is made on the setup itself, so this click keeps a whole copy of it.
        connect(action, &QPushButton::clicked, this,
                [setup, &permissions = stores.permissions] { setup.openAndAllow(permissions); });
        break;
    case Shows::notAnsweringChip:
        shown = new StateChip(norvale::tr("Not answering", "The browser doesn’t answer macOS’s question about Automation"),
                              StateChip::State::attention);
        break;
    }
    stack->addWidget(shown, 0, Qt::AlignVCenter);
}

}  // namespace norvale
