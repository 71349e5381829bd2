#pragma once

// The program's item in the menu bar. Where the desktop has a system tray it is a tray icon whose menu
// pops up on a click; elsewhere (offscreen, in staged runs) the menu stays an in-process model that a
// caller opens, reads and chooses from, as a person would from the menu.

#include "Platform/Qt/QtMenu.h"

#include <QIcon>
#include <QObject>

#include <functional>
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
    // A template image is a mask: the desktop tints it to suit the bar.
    void setIcon(const QIcon& icon, bool isTemplate);
    const QIcon& icon() const { return picture; }
    void setMenu(std::vector<MenuItem> items);
    const std::vector<MenuItem>& menu() const { return items; }

    // Called each time the menu is about to open, before it shows its lines; the lines set from here are
    // the ones shown.
    std::function<void()> aboutToOpen;
    // Opens the menu as a click on the item would: `aboutToOpen` runs, then the lines are there to choose.
    void open();

    // Runs the line at `path` (an index per menu level) as choosing it would; false when there is no such
    // line, or it is a separator, a submenu or disabled.
    bool choose(const std::vector<std::size_t>& path);

private:
    std::vector<MenuItem> items;
    std::unique_ptr<QMenu> trayMenu;
    QSystemTrayIcon* tray = nullptr;
    QIcon picture;
};

}  // namespace norvale
