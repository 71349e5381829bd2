#include "Platform/Qt/QtStatusItem.h"

#include <QSystemTrayIcon>

namespace norvale {

QtStatusItem::QtStatusItem(QObject* parent) : QObject(parent) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray = new QSystemTrayIcon(this);
}

QtStatusItem::~QtStatusItem() {
    if (tray) tray->setContextMenu(nullptr);
}

void QtStatusItem::setToolTip(const std::string& text) {
    if (tray) tray->setToolTip(QString::fromStdString(text));
}

void QtStatusItem::setMenu(std::vector<MenuItem> newItems) {
    items = std::move(newItems);
    if (!tray) return;
    trayMenu = QtMenu::build(items);
    tray->setContextMenu(trayMenu.get());
}

bool QtStatusItem::choose(const std::vector<std::size_t>& path) {
    const std::vector<MenuItem>* level = &items;
    const MenuItem* item = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) return false;
        item = &(*level)[index];
        level = &item->submenu;
    }
    if (!item || item->isSeparator || !item->submenu.empty() || !item->enabled || !item->action) return false;
    const auto run = item->action;
    run();
    return true;
}

}  // namespace norvale
