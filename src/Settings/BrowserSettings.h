#pragma once

// The Browsers page: one row per installed browser, showing how far the program can read it and
// offering what is missing, and the switch that lets it read Tor Browser. While the page is on screen
// the permissions are read again every second, so the rows follow the user's grants.

#include "Foundation/Settings.h"
#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <string>
#include <vector>

namespace norvale {

class BrowserSettings : public SettingsPage {
    Q_OBJECT
public:
    static constexpr const char* readTorKey = settings::readTor.key;

    explicit BrowserSettings(SettingsServices services, QWidget* parent = nullptr);

    bool readsTor() const { return readsTorState; }
    void setReadsTor(bool on);

    // The browsers' section identity: "browsers|" and each browser's "id:running", joined with ",".
    static std::string identity(const std::vector<BrowserSetup>& setups);
    const std::string& shownIdentity() const { return shown; }

protected:
    void build() override;

private:
    SettingsServices services;
    bool readsTorState;
    std::string shown;
};

}  // namespace norvale
