/*
 * Lays out one browser's tile from a setup taken at construction: shows picks one of three
 * controls, and the constructor puts the icon, the name and that control in a card of fixed size.
 * The code here does not change the control afterwards, so a changed permission is shown by making
 * a new tile, as BrowsersStep::build does.
 */
#include "Welcome/BrowserTile.h"

#include "Model/ProfileAccess.h"
#include "Runtime/Localized.h"
#include "ViewKit/AutomationControl.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/PillButton.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/Theme.h"
#include "Welcome/StepCard.h"
#include "Welcome/WelcomeText.h"

#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvale {

BrowserTile::Shows BrowserTile::shows(const BrowserSetup& setup) {
    // Automation comes first: a state other than allowed wins even if the folder is missing too,
    // and a setup with no state at all passes on to the folder check. Automation allowed with a
    // folder needed but not readable gives allowFolder.
    if (setup.automation && *setup.automation != Permissions::Automation::allowed) return Shows::automation;
    if (!setup.folderNeeded || setup.folderReads) return Shows::ready;
    return Shows::allowFolder;
}

BrowserTile::BrowserTile(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent)
    : QWidget(parent), browser(std::move(setup)) {
    setFixedSize(int(tileWidth), int(tileHeight));
    setAccessibleName(QString::fromStdString(browser.installed.name));
    auto* card = new StepCard(this);
    card->setGeometry(rect());
    auto* column = new QVBoxLayout(card);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignCenter);
    auto* icon = new BrowserIcon(browser.kind, iconSize);
    icon->setAccessibleName(QString());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(new WelcomeText(QString::fromStdString(browser.installed.name),
                                      Font::system(15, FontWeight::semibold), Theme::primary(), 1),
                      0, Qt::AlignHCenter);

    const PillStyle pill{.filled = true, .height = 28, .tint = Theme::brand()};
    switch (shows(browser)) {
    case Shows::automation: {
        auto* automation = new AutomationControl(browser, stores);
        // The control keeps its decision and its action; its button takes the tile's pill look.
        if (QPushButton* plain = automation->button()) {
            auto* pillButton = new PillButton(plain->text(), pill, automation);
            // replaceWidget hands the old layout item to the caller, hence the delete. The plain
            // button itself lives on, hidden, because the pill forwards its clicks to it.
            delete automation->layout()->replaceWidget(plain, pillButton);
            plain->hide();
            connect(pillButton, &QAbstractButton::clicked, plain, &QAbstractButton::click);
        }
        shownControl = automation;
        break;
    }
    case Shows::ready:
        shownControl = new StateChip(norvale::tr("Ready", "A browser needs nothing allowed"), StateChip::State::done);
        break;
    case Shows::allowFolder: {
        auto* button = new PillButton(QString::fromStdString(norvale::tr("Allow Folder…", "Welcome, step 3: lets the program read a browser’s profile folder")), pill);
        // With the tile as context, the connection ends when the tile is deleted.
        connect(button, &QAbstractButton::clicked, this,
                [kind = browser.kind, &access = stores.profileAccess] { access.ask(kind); });
        shownControl = button;
        break;
    }
    }
    auto* controlFrame = new QWidget;
    // The fixed height gives all three kinds of control the same room, so icons and names line up
    // across tiles.
    controlFrame->setFixedHeight(30);
    auto* controlRow = new QVBoxLayout(controlFrame);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->addWidget(shownControl, 0, Qt::AlignCenter);
    column->addWidget(controlFrame);
}

}  // namespace norvale
