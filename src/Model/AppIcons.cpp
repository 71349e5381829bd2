/*
 * Fetches app icons from the workspace, keeping those asked for by pid in a process-wide map that
 * forget trims; look-ups by bundle identifier go past that map.
 */
#include "Model/AppIcons.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"

#include <map>
#include <utility>

namespace norvale::AppIcons {

namespace {

struct Kept {
    std::string bundleID;  // "" for an app without one
    Image image;
};

// By pid, for the life of the process; an entry goes when its app ends.
std::map<std::int32_t, Kept>& cache() {
    static std::map<std::int32_t, Kept> kept;
    return kept;
}

}  // namespace

std::optional<Image> icon(std::int32_t pid) {
    auto& workspace = platform::workspace();
    auto running = workspace.runningApplication(pid);
    // Checked before the map, so a kept icon is not returned once the app has gone.
    if (!running) return std::nullopt;
    auto& kept = cache();
    if (auto it = kept.find(pid); it != kept.end() && it->second.bundleID == running->bundleIdentifier)
        return it->second.image;
    auto image = workspace.icon(pid);
    if (!image) return std::nullopt;
    // Replaces an entry left under the same pid by another bundle identifier; a plain insert would
    // leave the old icon in place.
    kept.insert_or_assign(pid, Kept{running->bundleIdentifier, *image});
    return image;
}

std::optional<Image> icon(const std::optional<std::string>& bundleID) {
    if (!bundleID) return std::nullopt;
    auto& workspace = platform::workspace();
    auto path = workspace.urlForApplication(*bundleID);
    if (!path) return std::nullopt;
    return workspace.icon(*path);
}

void forget(std::int32_t pid) { cache().erase(pid); }

}  // namespace norvale::AppIcons
