/*
 * Gathers the app's shared objects and a few callbacks into one value, so that its users need not
 * look each one up. The callbacks fetch the shared objects they need when they are called, not
 * when the value is built.
 */
#include "Views/Settings/SettingsServices.h"

#include "Browsers/BrowserDetection.h"
#include "Model/AppWindowStore.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Model/Tab/BrowserRegistry.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Panel/PanelModel.h"
#include "Support/DiagnosticReport.h"
#include "Support/Updater.h"
#include "Switcher/SwitcherTouch.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "Views/Welcome/OnboardingOpener.h"

namespace norvale {

SettingsServices SettingsServices::shared() {
    // Designated initialisers must stay in the order in which the struct declares its members.
    return SettingsServices{
        .hotkeys = HotkeyCenter::shared(),
        .permissions = Permissions::shared(),
        .profileAccess = ProfileAccess::shared(),
        .pins = PinStore::shared(),
        .appWindows = AppWindowStore::shared(),
        .touch = SwitcherTouch::shared(),
        .updater = Updater::shared(),
        .browsers = {BrowserDetection::shared(), BrowserRegistry::shared(),
                     [](const BrowserKind& kind) { return TabStore::shared().source(kind); }},
        .pinTitle = [](const Pin& pin) {
            return PanelController::shared().model->title(PanelModel::Item{PanelModel::Item::PinRow{pin, std::nullopt}});
        },
        .pinAwake = [](const Pin& pin) {
            // The tests run left to right, so a pin without a window or a window without a key
            // gives false before anything absent is dereferenced.
            return pin.window && pin.window->key && PanelController::shared().model->windowItem(*pin.window->key);
        },
        .copyReport = [] { return DiagnosticReport::copy(); },
        .replayWelcome = [] { OnboardingOpener::open(true); },
    };
}

}  // namespace norvale
