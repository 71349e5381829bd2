/*
 * Counts how often each name occurs, then goes over the apps again and looks up a bundle path only
 * for names that occur at least twice. An app whose path is missing or yields no file name keeps
 * its own name.
 */
#include "Settings/AppNames.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"

namespace norvale::AppNames {

namespace {

// "/Applications/Mail One.app" gives "Mail One".
std::string fileStem(const std::string& path) {
    // Trailing slashes go first, or the part after the last slash would be empty.
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // Only the last extension is cut, so "Mail 2.0.app" gives "Mail 2.0"; a name whose only dot
    // comes first, such as ".mail", stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

std::map<std::int32_t, std::string> distinct(const std::vector<RunningApp>& apps, const BundlePath& bundlePath) {
    std::map<std::string, int> counts;
    for (const RunningApp& app : apps) ++counts[app.name];
    std::map<std::int32_t, std::string> names;
    for (const RunningApp& app : apps) {
        std::string name = app.name;
        if (counts[app.name] >= 2)
            if (const auto path = bundlePath(app.pid); path && !path->empty() && !fileStem(*path).empty())
                name = fileStem(*path);
        names[app.pid] = std::move(name);
    }
    return names;
}

std::map<std::int32_t, std::string> distinct(const std::vector<RunningApp>& apps) {
    return distinct(apps, [](std::int32_t pid) -> std::optional<std::string> {
        const auto running = platform::workspace().runningApplication(pid);
        if (!running || running->bundlePath.empty()) return std::nullopt;
        return running->bundlePath;
    });
}

}  // namespace norvale::AppNames
