#pragma once

// The Permissions page: whether the program has Accessibility and screen capture, and whether every
// browser has what it needs, each with the step that fixes it. The states come from the permission
// tracker, read again every second while the page is on screen.

#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <vector>

namespace norvale {

class PermissionSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit PermissionSettings(SettingsServices services, QWidget* parent = nullptr);

    // The browsers that still need something: Automation present and not allowed, or a profile folder
    // needed that can't be read.
    static int attentionCount(const std::vector<BrowserSetup>& setups);

protected:
    void build() override;

private:
    SettingsServices services;
};

}  // namespace norvale
