#pragma once

// Readable names for the settings' list of running apps: when several apps share a name (two copies of
// one app, or apps that call themselves alike), each is named after its bundle's file instead.

#include "Model/RunningApp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvale::AppNames {

// The bundle path of the running app with a pid, none when it has gone or has no bundle.
using BundlePath = std::function<std::optional<std::string>(std::int32_t pid)>;

// Pid to the name to show: a shared name gives way to the bundle's file name without ".app".
std::map<std::int32_t, std::string> distinct(const std::vector<RunningApp>& apps, const BundlePath& bundlePath);
// Over the running apps the workspace knows.
std::map<std::int32_t, std::string> distinct(const std::vector<RunningApp>& apps);

}  // namespace norvale::AppNames
