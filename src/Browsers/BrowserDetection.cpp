#include "Browsers/BrowserDetection.h"

#include "Foundation/Files.h"
#include "Foundation/Text.h"
#include "Platform/Platform.h"
#include "Platform/Tools.h"
#include "Runtime/MainLoop.h"

#include <algorithm>
#include <unordered_set>

namespace norvale {

namespace {

// Any address with the "https" scheme: the system answers with every app that opens web links.
constexpr const char* kSampleWebAddress = "https://www.example.com/";
constexpr const char* kDictionaryTool = "/usr/bin/sdef";

std::vector<std::string_view> pathComponents(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The last non-empty component without its extension: "Some Browser" for "/Applications/Some Browser.app".
std::string bundleFolderName(std::string_view path) {
    auto components = pathComponents(path);
    auto last = std::find_if(components.rbegin(), components.rend(), [](std::string_view c) { return !c.empty(); });
    if (last == components.rend()) return {};
    std::string_view name = *last;
    if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

BrowserDetection::BrowserDetection(BrowserRegistry& registry) : registry(registry) {}

bool BrowserDetection::isBrowserPath(std::string_view path) {
    int bundleComponents = 0;
    for (auto component : pathComponents(path)) {
        if (component == "node_modules" || component == ".cache" || component == "Caches" ||
            component.ends_with("Updater"))
            return false;
        if (component.ends_with(".app")) ++bundleComponents;
    }
    return bundleComponents == 1;
}

bool BrowserDetection::claimsWeb(const BundleInfo& bundle) {
    return std::any_of(bundle.urlTypes.begin(), bundle.urlTypes.end(), [](const URLType& type) {
        if (type.schemes.empty()) return false;
        return std::all_of(type.schemes.begin(), type.schemes.end(), [](const std::string& scheme) {
            auto lowered = text::lowercased(scheme);
            return lowered == "http" || lowered == "https";
        });
    });
}

std::vector<BrowserDetection::Installed> BrowserDetection::installed() {
    double now = MainLoop::current().uptime();
    if (installedCache && now - installedCache->at < kInstalledMaxAge) return installedCache->list;

    auto& workspace = platform::workspace();
    std::vector<Installed> list;
    std::unordered_set<std::string> taken;
    for (const auto& path : workspace.urlsForApplicationsToOpen(kSampleWebAddress)) {
        if (!isBrowserPath(path)) continue;
        auto bundle = workspace.bundle(path);
        if (!bundle || !bundle->identifier) continue;
        const std::string& bundleID = *bundle->identifier;
        if (!taken.insert(bundleID).second) continue;
        if (!BrowserRegistry::isKnown(bundleID) && !claimsWeb(*bundle)) continue;
        std::string name = bundle->displayName ? *bundle->displayName
                           : bundle->name      ? *bundle->name
                                               : bundleFolderName(path);
        list.push_back(Installed{bundleID, std::move(name), path});
    }
    installedCache = InstalledCache{list, now};
    return list;
}

std::vector<RunningApplication> BrowserDetection::runningApps() {
    std::unordered_set<std::string> installedIDs;
    for (const auto& browser : installed()) installedIDs.insert(browser.bundleID);

    std::vector<RunningApplication> running;
    for (auto& app : platform::workspace().runningApplications()) {
        if (app.policy != ActivationPolicy::regular || app.terminated || app.bundleIdentifier.empty()) continue;
        if (!installedIDs.contains(app.bundleIdentifier)) continue;
        running.push_back(std::move(app));
    }
    return running;
}

std::vector<BrowserKind> BrowserDetection::runningKinds() {
    std::vector<BrowserKind> kinds;
    std::unordered_set<std::string> seen;
    const auto& read = dictionaryField.peek();
    for (const auto& app : runningApps()) {
        const std::string& bundleID = app.bundleIdentifier;
        if (!seen.insert(bundleID).second) continue;
        // A browser outside the catalogue is listed only once its dictionary has settled its family.
        if (!read.contains(bundleID) && !BrowserRegistry::isKnown(bundleID)) continue;
        if (auto kind = registry.kind(bundleID)) kinds.push_back(std::move(*kind));
    }
    return kinds;
}

Task<void> BrowserDetection::refresh() {
    struct Started {
        RunningApplication app;
        Future<DictionaryRead> outcome;
        Timer timeout;
    };
    std::vector<Started> started;
    for (auto& app : runningApps()) {
        const std::string& bundleID = app.bundleIdentifier;
        if (bundleID.empty() || app.bundlePath.empty()) continue;
        if (dictionaryField.peek().contains(bundleID) || reading.contains(bundleID)) continue;
        reading.insert(bundleID);
        Future<DictionaryRead> outcome;
        spawn(readInBackground(bundleID, app.bundlePath, outcome));
        // The tool is killed after the same time, but the refresh must not depend on that: it gives up
        // on the loop's own clock.
        auto timeout = MainLoop::current().after(kDictionaryTimeout, [outcome]() mutable {
            outcome.resolve(DictionaryRead{std::nullopt, true});
        });
        started.push_back(Started{std::move(app), std::move(outcome), std::move(timeout)});
    }

    // Settled in the order started, so that browsers found together are registered in a fixed order.
    for (auto& entry : started) {
        DictionaryRead read = co_await entry.outcome;
        entry.timeout.cancel();
        if (read.timedOut) continue;
        const std::string& bundleID = entry.app.bundleIdentifier;
        const std::string& name = entry.app.localizedName.empty() ? bundleID : entry.app.localizedName;
        settle(bundleID, name, read.dictionary);
        reading.erase(bundleID);
    }
}

Task<void> BrowserDetection::readInBackground(std::string bundleID, std::string bundlePath,
                                              Future<DictionaryRead> outcome) {
    // A named awaiter: g++ 12 destroys a lambda's captures twice when the lambda is a temporary of the
    // co_await expression.
    auto reader = detached(queues::dictionaryReads, [bundlePath] { return readDictionary(bundlePath); });
    DictionaryRead read = co_await reader;
    // The tool has ended. When it was killed, or answered after the refresh gave up on it, the browser
    // stays unsettled and the next refresh reads it again; until now a new read would only have started a
    // second tool beside the hung one.
    if (read.timedOut || outcome.isResolved()) reading.erase(bundleID);
    outcome.resolve(std::move(read));
}

void BrowserDetection::settle(const std::string& bundleID, const std::string& name,
                              const std::optional<Dictionary>& dictionary) {
    dictionaryField.mutate([&](Dictionaries& map) { map.insert_or_assign(bundleID, dictionary); });

    auto current = registry.kind(bundleID);
    auto family = familyFor(dictionary, current);
    BrowserKind kind;
    if (current) {
        kind = *current;
        if (kind.family != family) {
            kind.family = family;
            if (!kind.titleName) kind.titleName = name;
        }
        if (kind == *current) return;
    } else {
        kind = BrowserKind{bundleID, name, guessedFolder(name), family, name};
    }
    registry.registerKind(kind);
}

std::optional<std::string> BrowserDetection::guessedFolder(std::string_view name) {
    // Another app's name becomes a folder that is later read and offered in the open panel: anything but
    // one plain path component could lead outside Application Support.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto localState = files::joined(
        files::joined(files::joined(files::joined(files::home(), "Library"), "Application Support"), name),
        "Local State");
    if (!files::exists(localState)) return std::nullopt;
    return std::string(name);
}

BrowserDetection::DictionaryRead BrowserDetection::readDictionary(const std::string& bundlePath) {
    auto result = platform::tools().run(kDictionaryTool, {bundlePath}, kDictionaryTimeout);
    if (!result) return DictionaryRead{std::nullopt, result.error().kind == ToolError::Kind::timedOut};
    if (result->exitStatus != 0 || result->standardOutput.empty() || !text::isValidUtf8(result->standardOutput))
        return DictionaryRead{};
    return DictionaryRead{parse(result->standardOutput), false};
}

}  // namespace norvale
