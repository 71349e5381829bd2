/*
 * Builds the settings window's pictures on demand. Registering only stores builders; running one
 * makes a SettingsSheet, which first takes a share of the staged Mac and then creates the view
 * over that Mac's stores. The Mac is set up by the first sheet, reused by sheets alive at the same
 * time, and torn down with its temporary folder when the last one goes. Teardown order matters
 * throughout: the view goes before the stores, and the stores before the Mac.
 */
#include "Staged/SettingsSnapshots.h"

#include "Browsers/BrowserDetection.h"
#include "Model/AppWindowStore.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Support/Updater.h"
#include "Switcher/SwitcherTouch.h"
#include "System/CheckRun.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"
#include "Settings/SettingsView.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace norvale {

namespace {

namespace fs = std::filesystem;

// A Mac with two browsers, a few apps running and three pins, and the settings' stores over it. The
// light and the dark picture share one, as only one platform can be installed at a time.
class SettingsMac {
public:
    // The static holds a weak pointer, so it doesn't keep the Mac alive itself: two sheets open
    // together get the same Mac, and once both are gone the next call finds the pointer expired
    // and builds a fresh one.
    static std::shared_ptr<SettingsMac> shared() {
        static std::weak_ptr<SettingsMac> current;
        if (auto alive = current.lock()) return alive;
        auto made = std::make_shared<SettingsMac>();
        current = made;
        return made;
    }

    SettingsMac()
        : home(fs::temp_directory_path() / ("norvale-settings-snapshot-" + std::to_string(getpid()))),
          mac(std::make_unique<sim::SimMac>(home)) {
        // The Mac has to be installed before the stores below are made, since they are given the
        // platform's application, hot keys and update framework.
        mac->install();
        sim::SimDesktop& desktop = mac->desktop();
        desktop.activateSelf(true);
        for (const auto& [bundleID, name] : {std::pair{"com.google.Chrome", "Chrome"}, {"org.mozilla.firefox", "Firefox"}}) {
            sim::SimDesktop::Bundle bundle{.path = std::string("/Applications/") + name + ".app"};
            bundle.info.identifier = bundleID;
            bundle.info.name = name;
            bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
            desktop.addBundle(bundle);
        }
        // Chrome runs, while Firefox is only installed. The two apps named Mail differ in
        // identifier and path alone, and the last app is given neither.
        desktop.addApp({.bundleIdentifier = "com.google.Chrome", .name = "Chrome", .bundlePath = "/Applications/Chrome.app"});
        desktop.addApp({.bundleIdentifier = "com.example.notes", .name = "Notes", .bundlePath = "/Applications/Notes.app"});
        desktop.addApp({.bundleIdentifier = "com.example.mail1", .name = "Mail", .bundlePath = "/Applications/Mail One.app"});
        desktop.addApp({.bundleIdentifier = "com.example.mail2", .name = "Mail", .bundlePath = "/Applications/Mail Two.app"});
        desktop.addApp({.name = "helper-tool"});
        mac->services().systemInfo().change([](auto& machine) {
            machine.bundleInfo["CFBundleShortVersionString"] = PlistValue("2.4");
            machine.bundleInfo["CFBundleVersion"] = PlistValue("311");
        });
        detection = std::make_unique<BrowserDetection>(registry);
        permissions = std::make_unique<Permissions>(registry, CheckRun::picturesAllowed);
        // No tab store exists here, so the link stays empty, where PanelWorld fills it with calls
        // into its own.
        profileAccess = std::make_unique<ProfileAccess>(UserDefaults::app(), mac->services().bookmarks(),
                                                        mac->services().openPanel(), platform::application(),
                                                        ProfileAccess::TabStoreLink{});
        center = std::make_unique<HotkeyCenter>(UserDefaults::app(), platform::hotKeys());
        pins = std::make_unique<PinStore>(UserDefaults::app());
        // The key is matched again by `pinAwake` in services(), so the two must change together.
        pins->toggleWindow(PinnedWindow{.key = std::string("notes|1"), .pid = 0, .appName = "Notes"}, "Shopping list",
                           "Notes", std::nullopt);
        pins->toggleWindow(PinnedWindow{.key = std::string("mail|1"), .pid = 0, .appName = "Mail"}, "Inbox", "Mail",
                           std::nullopt);
        appWindows = std::make_unique<AppWindowStore>(*detection, *pins);
        touch = std::make_unique<SwitcherTouch>();
        updater = std::make_unique<Updater>(platform::updateFramework());
    }

    // Releases the stores in the reverse order of their making, as later ones were given earlier
    // ones, such as the pins handed to the app windows. The folder is deleted only after the Mac
    // that was given it, and the error code overload keeps a failed deletion from throwing out of
    // the destructor.
    ~SettingsMac() {
        updater.reset();
        touch.reset();
        appWindows.reset();
        pins.reset();
        center.reset();
        profileAccess.reset();
        permissions.reset();
        detection.reset();
        mac.reset();
        std::error_code error;
        fs::remove_all(home, error);
    }

    SettingsServices services() {
        return SettingsServices{
            .hotkeys = *center,
            .permissions = *permissions,
            .profileAccess = *profileAccess,
            .pins = *pins,
            .appWindows = *appWindows,
            .touch = *touch,
            .updater = *updater,
            .browsers = {*detection, registry, {}},
            .pinTitle = [](const Pin& pin) { return pin.title; },
            // The first pin's window is open, the second's closed.
            .pinAwake = [](const Pin& pin) { return pin.window && pin.window->key == "notes|1"; },
            .copyReport = {},
            .replayWelcome = {},
        };
    }

private:
    fs::path home;
    std::unique_ptr<sim::SimMac> mac;
    BrowserRegistry registry;
    std::unique_ptr<BrowserDetection> detection;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<ProfileAccess> profileAccess;
    std::unique_ptr<HotkeyCenter> center;
    std::unique_ptr<PinStore> pins;
    std::unique_ptr<AppWindowStore> appWindows;
    std::unique_ptr<SwitcherTouch> touch;
    std::unique_ptr<Updater> updater;
};

// The settings view, taken down before the Mac it reads goes.
class SettingsSheet : public QWidget {
public:
    SettingsSheet(SettingsSection section, const std::string& query) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new SettingsView(section, staged->services(), this);
        view->setQuery(query);
        // The sidebar follows the search on the next turn; a picture has none, so it is given now.
        QCoreApplication::sendPostedEvents();
        view->setFixedHeight(860);
        layout->addWidget(view);
    }
    // Qt would delete the view itself, but only in the QWidget destructor, which runs after
    // `staged` has given up its share and perhaps taken the Mac with it. Deleting it here also
    // takes it off the parent's list, so it isn't deleted twice.
    ~SettingsSheet() override { delete view; }

private:
    std::shared_ptr<SettingsMac> staged = SettingsMac::shared();
    SettingsView* view = nullptr;
};

// Section and query are copied into the builder, which can run after registration has returned.
SnapshotRegistry::Builder page(SettingsSection section, std::string query = {}) {
    return [section, query](const std::string&) -> std::unique_ptr<QWidget> {
        return std::make_unique<SettingsSheet>(section, query);
    };
}

}  // namespace

void registerSettingsSnapshots(SnapshotRegistry& registry) {
    // Names come from the section's raw value, so a new section in `allCases` gets its picture
    // without a change here.
    for (const SettingsSection section : SettingsSection::allCases)
        registry.add("Settings-" + std::string(section.rawValue()), page(section));
    registry.add("Settings-search", page(SettingsSection::Case::general, "open"));
}

}  // namespace norvale
