#pragma once

// A browser's profile-folder state: the two ways to let the program read the folder while it can't,
// otherwise "Ready". The buttons carry no style of their own; the page that shows them styles them.

#include "Browsers/BrowserSetup.h"

#include <QPushButton>
#include <QWidget>

namespace norvale {

class FolderControl : public QWidget {
    Q_OBJECT
public:
    FolderControl(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent = nullptr);

    // The folder can't be read yet: the buttons show instead of the chip.
    static bool offersButtons(const BrowserSetup& setup) { return setup.folderNeeded && !setup.folderReads; }

    // Present only while `offersButtons`.
    QPushButton* allowFolderButton() const { return allowFolder; }
    QPushButton* fullDiskAccessButton() const { return fullDiskAccess; }

private:
    QPushButton* allowFolder = nullptr;
    QPushButton* fullDiskAccess = nullptr;
};

}  // namespace norvale
