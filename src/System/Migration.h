#pragma once

// Takes over the settings of the program's predecessor once per user: its pins, recently closed tabs,
// shortcuts, granted profile folders and open-at-login choice are copied into the program's own
// defaults at the first launch that can read them. Later launches find "migratedFrom" and do nothing.

#include "Foundation/Settings.h"
#include "Platform/Defaults.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace norvale::Migration {

// The predecessor's bundle identifier, the suite its settings are read from (never written).
inline constexpr const char* predecessorSuite = "com.velmoor.Relayne";
inline constexpr const char* migratedFromKey = settings::migratedFrom.key;
inline constexpr const char* profileFoldersKey = settings::profileFolders.key;
inline constexpr const char* openAtLoginKey = settings::openAtLogin.key;

// The keys copied, in this order.
inline constexpr std::array<const char*, 6> keys{settings::pins.key, settings::closedTabs.key, settings::hotkeys.key,
                                                 settings::pinHotkeys.key, settings::profileFolders.key,
                                                 settings::openAtLogin.key};

struct Report {
    // The keys written to the program's defaults, in `keys` order.
    std::vector<std::string> copied;
    // One line per profile-folder bookmark not carried over, "<bundle id> (<reason>)", sorted.
    std::vector<std::string> folderNotes;
    // "openAtLogin" was true in the program's defaults after the copy.
    bool loginItem = false;
    // Nothing was done: already migrated, or the predecessor's suite could not be opened.
    bool skipped = false;

    bool operator==(const Report&) const = default;
};

// The launch's migration from the predecessor's suite into the program's defaults, registering the
// login item when the copied choice asks for it. The report is kept in `last`.
Report run();
Report run(DefaultsDomain& from, DefaultsDomain& to, bool registerLogin);

// The report of this launch's migration, for the diagnostic report.
const std::optional<Report>& last();

}  // namespace norvale::Migration
