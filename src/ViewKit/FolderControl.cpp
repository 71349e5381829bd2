/*
 * Shows either a "Ready" chip or two buttons that lead to reading the browser's profile folder,
 * decided once from the setup at construction. One button asks for that folder through the profile
 * access store, the other opens a System Settings pane; neither click changes the control.
 */
#include "ViewKit/FolderControl.h"

#include "Model/ProfileAccess.h"
#include "Runtime/Localized.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/StateChip.h"

#include <QHBoxLayout>

namespace norvale {

FolderControl::FolderControl(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent) : QWidget(parent) {
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // The chip stands alone: returning here means neither button is created.
    if (!offersButtons(setup)) {
        stack->addWidget(new StateChip(norvale::tr("Ready", "A browser needs nothing allowed"), StateChip::State::done), 0,
                         Qt::AlignVCenter);
        return;
    }

    allowFolder = new QPushButton(
        QString::fromStdString(norvale::tr("Allow Folder…", "Button: puts up the open panel on the browser’s profile folder")), this);
    // The browser's name is outside text: an argument, never part of the format.
    allowFolder->setToolTip(QString::fromStdString(
        norvale::trf("Press Allow in the panel that opens inside {}’s folder. Nothing there is changed.", "Tooltip; the browser’s name",
            setup.installed.name)));
    // The click comes after the setup parameter is gone, so the kind is copied. The access store
    // is held by reference and must outlive the button.
    connect(allowFolder, &QPushButton::clicked, this,
            [kind = setup.kind, &access = stores.profileAccess] { access.ask(kind); });

    fullDiskAccess = new QPushButton(
        QString::fromStdString(norvale::tr("Full Disk Access…",
                                  "Button: opens the Full Disk Access pane, the other way to read profile folders")),
        this);
    fullDiskAccess->setToolTip(QString::fromStdString(
        norvale::tr("The other way: give Norvale Full Disk Access.", "Tooltip; Full Disk Access as System Settings names it")));
    // Captures nothing, since the pane is the same for every browser.
    connect(fullDiskAccess, &QPushButton::clicked, this, [] { SystemSettingsPane::open(SystemSettingsPane::allFiles); });

    stack->addWidget(allowFolder, 0, Qt::AlignVCenter);
    stack->addWidget(fullDiskAccess, 0, Qt::AlignVCenter);
}

}  // namespace norvale
