#pragma once

// One browser of the browsers step: its icon and name, and what it still needs: its Automation control,
// a button that allows its profile folder, or "Ready".

#include "Browsers/BrowserSetup.h"

#include <QWidget>

namespace norvale {

class BrowserTile : public QWidget {
    Q_OBJECT
public:
    enum class Shows { automation, ready, allowFolder };

    static constexpr double tileWidth = 196;
    static constexpr double tileHeight = 212;
    static constexpr double iconSize = 76;

    BrowserTile(BrowserSetup setup, BrowserSetup::Stores stores, QWidget* parent = nullptr);

    static Shows shows(const BrowserSetup& setup);
    const BrowserSetup& setup() const { return browser; }
    // The control under the name.
    QWidget* control() const { return shownControl; }

private:
    BrowserSetup browser;
    QWidget* shownControl = nullptr;
};

}  // namespace norvale
