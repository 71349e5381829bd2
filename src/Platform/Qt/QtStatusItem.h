#pragma once

// The program's item in the menu bar. Where the desktop has a system tray it is a tray icon whose menu
// pops up on a click; elsewhere (offscreen, in staged runs) the menu stays an in-process model that a
// caller reads and chooses from, as a person would from the menu.

#include "Platform/Qt/QtMenu.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSystemTrayIcon;

namespace norvale {

class QtStatusItem : public QObject {
    Q_OBJECT
public:
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    bool usesSystemTray() const { return tray != nullptr; }

    void setToolTip(const std::string& text);
    void setMenu(std::vector<MenuItem> items);
    const std::vector<MenuItem>& menu() const { return items; }

    // Runs the line at `path` (an index per menu level) as choosing it would; false when there is no such
    // line, or it is a separator, a submenu or disabled.
    bool choose(const std::vector<std::size_t>& path);

private:
    std::vector<MenuItem> items;
    std::unique_ptr<QMenu> trayMenu;
    QSystemTrayIcon* tray = nullptr;
};

}  // namespace norvale
