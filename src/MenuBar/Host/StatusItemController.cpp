/*
 * Joins the menu bar item to the rest of the program. Each opening of the menu runs
 * `menuNeedsUpdate`, which takes a snapshot through `state`, has `MenuBarMenu::lines` turn it into
 * lines and hands the finished items to the desktop item. A chosen line comes back through
 * `perform` with the action and tag it was built with. `start` has to come first, since a refresh
 * without an item does nothing.
 */
#include "MenuBar/Host/StatusItemController.h"

#include "MenuBar/Host/MenuBarIcon.h"
#include "Model/PinStore.h"
#include "Panel/PanelController.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Runtime/MainLoop.h"
#include "Support/Updater.h"
#include "System/HotkeyCenter.h"

#include <QCoreApplication>

namespace norvale {

StatusItemController::StatusItemController(Parts parts)
    : settings(std::move(parts.settings)),
      hotkeys(parts.hotkeys),
      panel(parts.panel),
      pinStore(parts.pins),
      updater(parts.updater) {}

void StatusItemController::start() {
    if (statusItem) return;
    statusItem = new QtStatusItem(QCoreApplication::instance());
    // The desktop tints a template image to suit the bar; without the image the item shows none.
    if (auto icon = MenuBarIcon::image()) statusItem->setIcon(*icon, true);
    statusItem->setToolTip("Norvale");
    // The callback holds a bare `this`, so the controller must live as long as the item can still
    // open its menu.
    statusItem->aboutToOpen = [this] { menuNeedsUpdate(); };
}

MenuBarMenu::State StatusItemController::state() const {
    MenuBarMenu::State state;
    const auto& bindings = hotkeys.bindings();
    // A target with no binding leaves its shortcut absent, and its line then shows no key.
    if (auto found = bindings.find(HotkeyCenter::Target::panel()); found != bindings.end())
        state.panel = MenuBarMenu::Shortcut::of(found->second);
    if (auto found = bindings.find(HotkeyCenter::Target::back()); found != bindings.end())
        state.back = MenuBarMenu::Shortcut::of(found->second);
    PanelModel& model = *panel.model;
    for (const Pin& pin : pinStore.pins()) {
        // A window pin goes by the title its panel row shows; a tab pin by the title saved with it.
        std::string title = pin.isWindow() ? model.title(PanelModel::Item{PanelModel::Item::PinRow{pin, std::nullopt}})
                                           : pin.title;
        state.pins.push_back({std::move(title), pin.host()});
    }
    // Slots count from 1 while pins count from 0, so slot 1 belongs to the first pin. Registration
    // is asked for all nine, however many pins there are.
    for (int slot = 1; slot <= 9; ++slot)
        if (hotkeys.isRegistered(HotkeyCenter::Target::pin(slot))) state.registeredPinSlots.insert(slot);
    state.updatesConfigured = Updater::isConfigured();
    state.availableVersion = updater.availableVersion();
    return state;
}

void StatusItemController::menuNeedsUpdate() {
    if (!statusItem) return;
    pins.clear();
    const auto& stored = pinStore.pins();
    // The pins are copied under their positions, the same order in which `state` lists them, so
    // the tags of the new lines match: the third pin has tag 2. A choice then opens the pin its
    // line showed, even if the store has changed since.
    for (std::size_t i = 0; i < stored.size(); ++i) pins.emplace(static_cast<int>(i), stored[i]);
    std::vector<MenuItem> items;
    for (const MenuBarMenu::Line& line : MenuBarMenu::lines(state())) {
        if (line.isSeparator) {
            items.push_back(MenuItem::separator());
            continue;
        }
        MenuItem item{.title = line.title,
                      .keyEquivalent = line.keyEquivalent,
                      .modifiers = line.modifiers,
                      .enabled = line.enabled,
                      .tag = line.tag};
        // Headers, the "No pins yet" line and other lines without an action get no callback.
        // Action and tag are captured by value because the lines are gone once this loop ends.
        if (line.action != MenuBarMenu::Action::none)
            item.action = [this, action = line.action, tag = line.tag] { perform(action, tag); };
        items.push_back(std::move(item));
    }
    statusItem->setMenu(std::move(items));
}

void StatusItemController::perform(MenuBarMenu::Action action, int tag) {
    using Action = MenuBarMenu::Action;
    switch (action) {
    case Action::none: return;
    case Action::openPanel:
        // After the menu has closed, so the panel takes the keyboard from no one.
        MainLoop::current().post([this] { panel.show(); });
        return;
    case Action::goBack: MainLoop::current().post([this] { panel.goBack(); }); return;
    case Action::openPin:
        // A tag with no pin behind it, such as one passed before the menu was first filled, opens
        // nothing.
        if (auto found = pins.find(tag); found != pins.end()) panel.model->open(found->second);
        return;
    case Action::checkForUpdates:
        // Checked here as well as in the line's enabled state, since `perform` can be called
        // without the menu.
        if (!Updater::isConfigured()) return;
        platform::application().activateIgnoringOtherApps();
        updater.controller().checkForUpdates();
        return;
    case Action::openSettings: settings.open(); return;
    case Action::openPermissions: settings.openPermissions(); return;
    case Action::quit: platform::application().terminate(); return;
    }
}

}  // namespace norvale
