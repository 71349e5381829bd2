#pragma once

// The program's one permanent presence on screen: its square item in the menu bar, with the
// "MenuBarIcon" template image, and the item's menu, whose lines are built afresh each time it opens
// (MenuBarMenu) so they always show the shortcuts, pins and update state of that moment. It carries out
// what the lines ask for. Main loop only.

#include "MenuBar/MenuBarMenu.h"
#include "Model/Pin.h"
#include "Platform/Qt/QtStatusItem.h"

#include <QPointer>

#include <functional>
#include <map>

namespace norvale {

class HotkeyCenter;
class PanelController;
class PinStore;
class Updater;

class StatusItemController {
public:
    // The settings window lives above this layer; the composition root says how to open it, on its
    // first page or on its Permissions section.
    struct Settings {
        std::function<void()> open = [] {};
        std::function<void()> openPermissions = [] {};
    };

    // What the menu shows and runs.
    struct Parts {
        HotkeyCenter& hotkeys;
        PanelController& panel;
        PinStore& pins;
        Updater& updater;
        Settings settings;
    };

    explicit StatusItemController(Parts parts);
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // Makes the item and gives it its image and its (still empty) menu. Later calls do nothing.
    void start();
    // The menu is about to open: its lines are built again.
    void menuNeedsUpdate();
    // What a line of the menu runs; a pin line passes its tag.
    void perform(MenuBarMenu::Action action, int tag = 0);

    // The lines the menu's state gives now.
    MenuBarMenu::State state() const;

    // None before `start`, and once the application has gone.
    QtStatusItem* item() const { return statusItem.data(); }
    // The pin behind each pin line on screen, by the line's tag.
    const std::map<int, Pin>& pinsByTag() const { return pins; }

    Settings settings;

private:
    HotkeyCenter& hotkeys;
    PanelController& panel;
    PinStore& pinStore;
    Updater& updater;
    // Owned by the application, so that its menu goes while the window system is still there.
    QPointer<QtStatusItem> statusItem;
    std::map<int, Pin> pins;
};

}  // namespace norvale
