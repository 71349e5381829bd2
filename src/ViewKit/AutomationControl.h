#pragma once

// A browser's Automation state with the one action that moves it on: ask, open the browser and ask, or
// send the user to System Settings after a refusal. A browser without Automation shows its folder state.

#include "Browsers/BrowserSetup.h"

#include <QPushButton>
#include <QWidget>

namespace norvale {

class AutomationControl : public QWidget {
    Q_OBJECT
public:
    // What the control shows for a setup.
    enum class Shows { folder, allowedChip, openSystemSettings, allow, openAndAllow, notAnsweringChip };

    AutomationControl(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent = nullptr);

    static Shows shows(const BrowserSetup& setup);

    // The action button, when the state has one.
    QPushButton* button() const { return action; }

private:
    QPushButton* action = nullptr;
};

}  // namespace norvale
