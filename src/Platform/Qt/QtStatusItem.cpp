/*
 * Keeps one list of menu lines and, where there is a tray, copies it into the tray's menu. Both
 * ways of opening run `aboutToOpen`, whose handler can call setMenu to replace the lines first.
 * Choosing walks the stored list rather than the Qt menu, so it works without a tray.
 */
#include "Platform/Qt/QtStatusItem.h"

#include <QSystemTrayIcon>

namespace norvale {

QtStatusItem::QtStatusItem(QObject* parent) : QObject(parent) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    tray = new QSystemTrayIcon(this);
    // One menu for the life of the item, filled afresh as it opens.
    trayMenu = QtMenu::build({});
    QObject::connect(trayMenu.get(), &QMenu::aboutToShow, this, [this] {
        if (aboutToOpen) aboutToOpen();
    });
    tray->setContextMenu(trayMenu.get());
    tray->show();
}

QtStatusItem::~QtStatusItem() {
    // The menu member is destroyed before the QObject base deletes the tray, so the tray must let
    // go of it here.
    if (tray) tray->setContextMenu(nullptr);
}

void QtStatusItem::setToolTip(const std::string& text) {
    if (tray) tray->setToolTip(QString::fromStdString(text));
}

void QtStatusItem::setIcon(const QIcon& icon, bool isTemplate) {
    picture = icon;
    picture.setIsMask(isTemplate);
    if (tray) tray->setIcon(picture);
}

void QtStatusItem::setMenu(std::vector<MenuItem> newItems) {
    items = std::move(newItems);
    if (trayMenu) QtMenu::refill(*trayMenu, items);
}

void QtStatusItem::open() {
    if (aboutToOpen) aboutToOpen();
}

bool QtStatusItem::choose(const std::vector<std::size_t>& path) {
    const std::vector<MenuItem>* level = &items;
    const MenuItem* item = nullptr;
    // The path {2, 0} takes the third line, then the first line of its submenu; an empty path
    // leaves `item` null and is refused below.
    for (std::size_t index : path) {
        if (index >= level->size()) return false;
        item = &(*level)[index];
        level = &item->submenu;
    }
    if (!item || item->isSeparator || !item->submenu.empty() || !item->enabled || !item->action) return false;
    // Copied because the action may call setMenu, which would destroy the item holding it while it
    // runs.
    const auto run = item->action;
    run();
    return true;
}

}  // namespace norvale
