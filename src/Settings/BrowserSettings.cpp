/*
 * Shows one row for each browser setup and a separate section for the Tor switch. The setups are
 * asked for anew on each build, while the switch's value is read from the defaults once and then
 * kept in step by `setReadsTor`.
 */
#include "Settings/BrowserSettings.h"

#include "Runtime/Localized.h"
#include "System/UserDefaults.h"
#include "ViewKit/BrowserRow.h"
#include "Settings/SettingsFormSection.h"
#include "Settings/SettingsSwitch.h"

namespace norvale {

// Without a stored choice the switch takes the setting's fallback. The parameter `services` has
// been moved from by the time the body runs, hence `this->services`.
BrowserSettings::BrowserSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent),
      services(std::move(services)),
      readsTorState(UserDefaults::app().boolean(readTorKey).value_or(settings::readTor.fallback)) {
    // A browser that starts or quits changes its place in the list.
    buildOnLaunchAndQuit();
    watchWhileShown(this->services.permissions);
    buildNow();
}




void BrowserSettings::setReadsTor(bool on) {
    readsTorState = on;
    // The next reading of the tabs takes it into account; nothing else happens now.
    UserDefaults::app().set(readTorKey, PlistValue(on));
}

// Two setups "a", running, and "b", not running, give "browsers|a:true,b:false"; none gives
// "browsers|". Order counts too, so a browser that changes place changes the text.
std::string BrowserSettings::identity(const std::vector<BrowserSetup>& setups) {
    std::string text = "browsers|";
    for (std::size_t index = 0; index < setups.size(); ++index) {
        if (index > 0) text += ",";
        text += setups[index].id() + ":" + (setups[index].isRunning ? "true" : "false");
    }
    return text;
}

void BrowserSettings::build() {
    const std::vector<BrowserSetup> setups = services.setups();
    // Recorded from the same list the rows are made from, so the two always match.
    shown = identity(setups);
    auto* browsers = addSection();
    for (const BrowserSetup& setup : setups) browsers->addRow(new BrowserRow(setup, true, services.stores()));
    if (setups.empty()) browsers->hide();
    auto* tor = addSection();
    auto* readTor = new SettingsSwitch(readsTorState, [this](bool on) { setReadsTor(on); });
    readTor->setObjectName(QStringLiteral("readTor"));
    tor->addRow(norvale::tr("Read Tor Browser", "Settings switch: Tor Browser’s tabs are read only when this is on"), readTor,
                norvale::tr("Off unless you want it: its tabs are the ones kept most private.", "Settings: under the Tor switch"));
}

}  // namespace norvale
