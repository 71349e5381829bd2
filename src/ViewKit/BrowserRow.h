#pragma once

// One installed browser in the settings: its icon and name, what the program does with it, and either
// "Ready" or the control that gets it ready. A browser whose Automation is allowed but whose profile
// folder can't be read gets a second line with the folder's buttons.

#include "Browsers/BrowserSetup.h"

#include <QWidget>

namespace norvale {

class AutomationControl;
class FolderControl;
class StateChip;

class BrowserRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr int lineSpacing = 12;
    static constexpr double iconSize = 28;

    BrowserRow(BrowserSetup setup, bool compact, BrowserSetup::Stores stores, QWidget* parent = nullptr);

    static int mainLineHeight(bool compact) { return compact ? 34 : 40; }
    static int verticalPadding(bool compact) { return compact ? 1 : 6; }

    const BrowserSetup& setup() const { return browser; }
    QWidget* mainLine() const { return main; }
    // Present when the setup needs an action; otherwise the "Ready" chip is.
    AutomationControl* automationControl() const { return automation; }
    StateChip* readyChip() const { return ready; }
    // The second line, when it shows.
    QWidget* folderLine() const { return folder; }
    FolderControl* folderControl() const { return folderButtons; }

private:
    BrowserSetup browser;
    QWidget* main = nullptr;
    AutomationControl* automation = nullptr;
    StateChip* ready = nullptr;
    QWidget* folder = nullptr;
    FolderControl* folderButtons = nullptr;
};

}  // namespace norvale
