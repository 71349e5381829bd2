/*
 * Answers questions about the machine and the program's bundle from one `Machine` record, filled
 * with defaults at construction and altered through `change`. Queries on that record lock the
 * mutex and return copies, so an answer already given does not move when the record changes. Home
 * folder and uptime come from outside the record.
 */
#include "Platform/Sim/SimSystemInfo.h"

#include "Platform/UpdateFramework.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"

#include <chrono>

namespace norvale::sim {

// Builds a new dictionary on each call, so edits made through `change` reach one instance and not
// these defaults.
PlistValue::Dictionary SimSystemInfo::defaultBundleInfo() {
    return {
        {"CFBundleIdentifier", kBundleIdentifier},
        {"CFBundleName", "Norvale"},
        {"CFBundleDisplayName", "Norvale"},
        {"CFBundleShortVersionString", "1.0"},
        {"CFBundleVersion", "100"},
        {"CFBundleExecutable", "Norvale"},
        {"LSUIElement", true},
        {kUpdateFeedURLKey, "https://norvale.app/updates.xml"},
        {kUpdatePublicKeyKey, "nEQIvbiDw0K9OQqbRSbtVPNxjb4bYCQhBPPDEqjtr4E="},
    };
}

SimSystemInfo::SimSystemInfo(std::filesystem::path home, int ownPid) : home(std::move(home)) {
    state.pid = ownPid;
    state.bundleInfo = defaultBundleInfo();
}

std::string SimSystemInfo::operatingSystemVersionString() const {
    std::lock_guard lock(mutex);
    return state.versionString;
}

OperatingSystemVersion SimSystemInfo::operatingSystemVersion() const {
    std::lock_guard lock(mutex);
    return state.version;
}

std::optional<std::string> SimSystemInfo::sysctlString(std::string_view name) const {
    std::lock_guard lock(mutex);
    // The map's transparent comparison lets a `string_view` be looked up without making a string.
    // A name not in the map gives no value, which differs from an empty one.
    auto found = state.sysctl.find(name);
    if (found == state.sysctl.end()) return std::nullopt;
    return found->second;
}

int SimSystemInfo::processorCount() const {
    std::lock_guard lock(mutex);
    return state.processors;
}

std::uint64_t SimSystemInfo::physicalMemory() const {
    std::lock_guard lock(mutex);
    return state.memory;
}

double SimSystemInfo::systemUptime() const {
    // The fallback is real time and may count from another zero, so readings from before and after
    // a loop is installed should not be compared.
    if (MainLoop::isInstalled()) return MainLoop::current().uptime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> SimSystemInfo::launchArguments() const {
    std::lock_guard lock(mutex);
    return state.arguments;
}

int SimSystemInfo::processIdentifier() const {
    std::lock_guard lock(mutex);
    return state.pid;
}

// Needs no lock, since `home` is not changed after construction.
std::filesystem::path SimSystemInfo::homeDirectory() const { return home; }

std::string SimSystemInfo::bundlePath() const {
    std::lock_guard lock(mutex);
    return state.bundlePath;
}

PlistValue::Dictionary SimSystemInfo::bundleInfo() const {
    std::lock_guard lock(mutex);
    return state.bundleInfo;
}

std::vector<std::string> SimSystemInfo::preferredLocalizations() const {
    std::lock_guard lock(mutex);
    return state.localizations;
}

std::vector<std::string> SimSystemInfo::preferredLanguages() const {
    std::lock_guard lock(mutex);
    return state.languages;
}

// Copies the whole record under one lock. Separate queries can have a change fall between them;
// the fields of this copy belong together.
SimSystemInfo::Machine SimSystemInfo::machine() const {
    std::lock_guard lock(mutex);
    return state;
}

}  // namespace norvale::sim
