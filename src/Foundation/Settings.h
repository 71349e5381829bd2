#pragma once

// Every setting the program keeps in its user defaults, in one table: its key, the type of its value and
// what a missing key reads as. Stores and switches take their keys and defaults from here, so that each
// key is spelt once and each default said once. The keys are those the settings have always been stored
// under: changing one loses what users set.
//
// A `Setting<T>` holds a plain value and says what a missing key stands for. A `Record` holds what one
// store keeps (encoded data, a list, a dictionary, a text that is there or not): a missing key holds
// nothing, and the store starts empty.

#include <cstdint>

namespace norvale {

template <typename T>
struct Setting {
    const char* key;
    T fallback;
};

struct Record {
    enum class Type { data, array, dictionary, text };
    const char* key;
    Type type;
};

namespace settings {

// The look: "light", "dark" or "system".
inline constexpr Setting<const char*> appearance{"appearance", "dark"};
// The update framework's two switches, as it stores them itself.
inline constexpr Setting<bool> automaticChecks{"SUAutomaticChecks", false};
inline constexpr Setting<bool> automaticDownloads{"SUAutomaticDownloads", false};
inline constexpr Record closedTabs{"closedTabs", Record::Type::data};
inline constexpr Record excludedApps{"excludedApps", Record::Type::array};
inline constexpr Record hotkeys{"hotkeys", Record::Type::dictionary};
// Timing of keystrokes written to the log.
inline constexpr Setting<bool> measure{"measure", false};
// The suite the settings were once taken over from; none before that.
inline constexpr Record migratedFrom{"migratedFrom", Record::Type::text};
inline constexpr Setting<bool> onboardingDone{"onboarding.done", false};
// The welcome's step to come back to, by its raw value.
inline constexpr Setting<std::int64_t> onboardingStep{"onboarding.step", 0};
inline constexpr Setting<bool> openAtLogin{"openAtLogin", false};
inline constexpr Setting<bool> pinHotkeys{"pinHotkeys", true};
inline constexpr Record pins{"pins", Record::Type::data};
inline constexpr Record profileFolders{"profileFolders", Record::Type::dictionary};
inline constexpr Setting<bool> readTor{"readTor", false};
inline constexpr Setting<bool> showAppWindows{"showAppWindows", true};
inline constexpr Setting<bool> switcherSwipe{"switcherSwipe", true};
inline constexpr Setting<bool> welcomed{"welcomed", false};
// One key per window that keeps its frame: this, then the window's autosave name.
inline constexpr Record windowFrame{"NSWindow Frame ", Record::Type::text};

}  // namespace settings

}  // namespace norvale
