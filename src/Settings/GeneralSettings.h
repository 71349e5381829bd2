#pragma once

// The General page: the appearance, opening at login, whether the panel lists other apps' windows and
// which apps it lists, and a note on the recently closed tabs.

#include "System/AppearanceChoice.h"
#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <optional>
#include <set>
#include <string>

namespace norvale {

struct RunningApp;

class GeneralSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralSettings(SettingsServices services, QWidget* parent = nullptr);

    bool opensAtLogin() const { return opensAtLoginState; }
    const std::optional<std::string>& loginError() const { return loginErrorState; }
    bool showsAppWindows() const { return showsAppWindowsState; }
    const std::set<std::string>& excluded() const { return excludedState; }
    AppearanceChoice appearance() const { return appearanceState; }

    // The controls' changes, as the user makes them.
    void chooseAppearance(AppearanceChoice choice);
    void setOpensAtLogin(bool on);
    void setShowsAppWindows(bool on);
    void setListed(const RunningApp& app, bool listed);

    // The "excludedApps" list as stored, empty when absent.
    static std::set<std::string> storedExcluded();

protected:
    void build() override;

private:
    SettingsServices services;
    bool opensAtLoginState;
    std::optional<std::string> loginErrorState;
    bool showsAppWindowsState;
    std::set<std::string> excludedState;
    AppearanceChoice appearanceState;
};

}  // namespace norvale
