#pragma once

// The icons of running and installed apps, for the panel's rows, the window switcher and chain and the
// settings page. Main thread only.

#include "Platform/Image.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvale::AppIcons {

// The icon of the running app with the pid; kept until that app ends, and only for the same bundle
// identifier, so a pid the system hands to another app later never shows the earlier app's icon.
// Nothing when no app with the pid runs or it has no icon; a miss is not kept.
std::optional<Image> icon(std::int32_t pid);
// The icon of the installed app with the bundle identifier; nothing without an identifier or when no
// app has it. Asked of the workspace every time.
std::optional<Image> icon(const std::optional<std::string>& bundleID);
// Drops what is kept for the pid; the window store calls it when an app ends.
void forget(std::int32_t pid);

}  // namespace norvale::AppIcons
