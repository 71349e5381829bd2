#include "Support/Updater.h"

#include "Foundation/Url.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"

namespace norvale {

Updater::Updater(UpdateFramework& framework)
    : standardController(framework.makeController(/*startingUpdater=*/false, this)) {}

std::optional<std::string> Updater::info(const PlistValue::Dictionary& info, std::string_view key) {
    auto found = info.find(key);
    if (found == info.end() || !found->second.string() || found->second.string()->empty()) return std::nullopt;
    return *found->second.string();
}

bool Updater::isConfigured(const PlistValue::Dictionary& bundleInfo) {
    auto feed = info(bundleInfo, kUpdateFeedURLKey);
    return feed && Url::parse(*feed) && info(bundleInfo, kUpdatePublicKeyKey);
}

bool Updater::isConfigured() { return isConfigured(platform::systemInfo().bundleInfo()); }

bool Updater::supportsGentleScheduledUpdateReminders() { return true; }

// A find while the user works in the program is the framework's to show; a background find is
// announced in the program's menu instead of interrupting whatever app is in front.
bool Updater::shouldHandleShowingScheduledUpdate(const UpdateItem&, bool immediateFocus) { return immediateFocus; }

void Updater::willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& update) {
    found(update.displayVersionString, handleShowingUpdate);
}

void Updater::didReceiveUserAttention(const UpdateItem&) { clear(); }

void Updater::willFinishUpdateSession() { clear(); }

void Updater::found(const std::string& version, bool frameworkShowsIt) {
    available.set(frameworkShowsIt ? std::nullopt : std::optional<std::string>(version));
}

void Updater::clear() { available.set(std::nullopt); }

}  // namespace norvale
