/*
 * Answers from the cache first; on a miss it goes from bundle identifier to application path to
 * icon, and stores the result before returning it.
 */
#include "Browsers/BrowserIcons.h"

#include "Platform/Platform.h"

#include <utility>

namespace norvale {

BrowserIcons& BrowserIcons::shared() {
    static BrowserIcons icons([]() -> Workspace& { return platform::workspace(); });
    return icons;
}

BrowserIcons::BrowserIcons(std::function<Workspace&()> workspace) : workspace(std::move(workspace)) {}

std::optional<Image> BrowserIcons::icon(const BrowserKind& kind) {
    if (auto found = cache.find(kind.bundleID); found != cache.end()) return found->second;
    // Fetched only after a cache miss, so a cached icon is returned without touching the
    // workspace.
    Workspace& apps = workspace();
    std::optional<std::string> path = apps.urlForApplication(kind.bundleID);
    if (!path) return std::nullopt;
    Image image = apps.icon(*path);
    cache.emplace(kind.bundleID, image);
    return image;
}

}  // namespace norvale
