/*
 * Finds the application bundles in a fixed set of folders and picks those whose names fit the
 * typed words. A start or refresh hands the folder list and the program's own bundle ID to a
 * coroutine, which scans off the main loop, then records the time and publishes the list. The scan
 * drops duplicates and splits each name into folded words, which matching later compares by
 * prefix. Icons are loaded on demand and cached by path.
 */
#include "Model/InstalledApps.h"

#include "Foundation/Files.h"
#include "Foundation/Text.h"
#include "Platform/FileManager.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Platform/Workspace.h"
#include "Runtime/MainLoop.h"

#include <algorithm>
#include <compare>
#include <set>
#include <unordered_set>
#include <utility>

namespace norvale {

namespace {

struct Listed {
    std::string name;
    std::string path;
    std::optional<bool> isDirectory;
};

// One level of the folder, hidden entries left out, sorted by name in plain order (capitals first); none
// when the folder cannot be listed.
std::optional<std::vector<Listed>> entries(const FileManager& fileManager, const std::string& folder) {
    auto contents = fileManager.contentsOfDirectory(folder);
    if (!contents) return std::nullopt;
    std::vector<Listed> list;
    list.reserve(contents->size());
    // The name is copied out before the path is moved, since a braced list is evaluated from left
    // to right.
    for (auto& entry : *contents)
        list.push_back(Listed{std::string(files::lastComponent(entry.path)), std::move(entry.path), entry.isDirectory});
    std::stable_sort(list.begin(), list.end(), [](const Listed& left, const Listed& right) {
        return text::plainCompare(left.name, right.name) == std::strong_ordering::less;
    });
    return list;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

// The extension after the name's last dot; a name that only starts with a dot has none.
std::string_view pathExtension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// The comparison is exact: "Mail.app" passes, "Mail.APP" and a bare ".app" don't.
bool isAppName(std::string_view name) { return pathExtension(name) == "app"; }

// Adds the bundle unless it is the program itself or an app already found under the same key.
class AppList {
public:
    // Both arguments are kept by reference, so they must outlive the list.
    AppList(Workspace& workspace, const std::optional<std::string>& own) : workspace(workspace), own(own) {}

    void add(const std::string& path) {
        auto bundle = workspace.bundle(path);
        std::optional<std::string> bundleID = bundle ? bundle->identifier : std::nullopt;
        if (bundleID && own && *bundleID == *own) return;
        // The first bundle with a key wins: of two copies sharing a bundle ID, only the one met
        // earlier in the scan is listed.
        if (!seen.insert(bundleID.value_or(path)).second) return;
        std::string name = InstalledApps::appName(workspace.displayName(path));
        auto words = InstalledApps::words(name);
        apps.push_back(InstalledApp{path, std::move(bundleID), std::move(name), std::move(words)});
    }

    std::vector<InstalledApp> apps;

private:
    Workspace& workspace;
    const std::optional<std::string>& own;
    std::unordered_set<std::string> seen;
};

}  // namespace

InstalledApps::InstalledApps(Scanner scanner) : scanner(std::move(scanner)) {}

void InstalledApps::start() {
    // A call during a running scan is dropped, not queued, so a change the scan has already passed
    // shows up only after a later refresh.
    if (readingFlag) return;
    readingFlag = true;
    std::string ownID = platform::systemInfo().bundleIdentifier();
    std::optional<std::string> own = ownID.empty() ? std::nullopt : std::optional(std::move(ownID));
    spawn(scanAndApply(folders(), std::move(own)));
}

void InstalledApps::refresh() { start(); }

Task<void> InstalledApps::scanAndApply(std::vector<std::string> folders, std::optional<std::string> own) {
    // Taken before the wait, because the object may be destroyed while the scan runs; after
    // resuming, no member may be touched until this has been checked.
    std::weak_ptr<int> alive = lifetime;
    // Opening every bundle is slow: the scan runs off the loop with copies of what it needs.
    auto read = [scanFolders = scanner, folders = std::move(folders), own = std::move(own)] {
        return scanFolders(folders, own);
    };
    auto found = co_await detached(queues::installedAppScan, std::move(read));
    if (alive.expired()) co_return;
    // The flag and the time are set ahead of the list, so code reacting to the new list finds the
    // scan finished.
    readingFlag = false;
    readAtValue = MainLoop::current().now();
    appsField.set(std::move(found));
}

Image InstalledApps::icon(const InstalledApp& app) {
    // Keyed by path and not cleared by a rescan, so an app replaced in place keeps the icon loaded
    // first.
    if (auto cached = icons.find(app.url); cached != icons.end()) return cached->second;
    Image image = platform::workspace().icon(app.url);
    icons.emplace(app.url, image);
    return image;
}

std::vector<std::string> InstalledApps::folders() {
    return {"/Applications", "/Applications/Utilities", "/System/Applications", "/System/Applications/Utilities",
            files::joined(files::home(), "Applications")};
}

std::vector<InstalledApp> InstalledApps::scan(const std::vector<std::string>& folders,
                                              const std::optional<std::string>& own) {
    const FileManager& fileManager = platform::fileManager();
    std::set<std::string, std::less<>> scanned;
    // Slashes are trimmed here and at the lookup below, so "/Applications/Utilities/" and
    // "/Applications/Utilities" count as one folder.
    for (const auto& folder : folders) scanned.insert(withoutTrailingSlash(folder));

    AppList list(platform::workspace(), own);
    for (const auto& folder : folders) {
        auto listed = entries(fileManager, folder);
        if (!listed) continue;
        for (const auto& entry : *listed) {
            // Tested before the directory flag: a bundle is itself a directory and would otherwise
            // be searched as a plain subfolder.
            if (isAppName(entry.name)) {
                list.add(entry.path);
                continue;
            }
            // Entries whose directory flag cannot be read are passed over, as plain files are.
            if (entry.isDirectory != true) continue;
            // A scanned folder inside another ("/Applications/Utilities") is read in its own turn.
            if (scanned.contains(withoutTrailingSlash(entry.path))) continue;
            auto inner = entries(fileManager, entry.path);
            if (!inner) continue;
            // Only one level of plain subfolders: what is not an app here is not looked into.
            for (const auto& child : *inner)
                if (isAppName(child.name)) list.add(child.path);
        }
    }
    return std::move(list.apps);
}

std::vector<InstalledApp> InstalledApps::matches(const std::vector<std::string>& words,
                                                 const std::vector<InstalledApp>& apps, const BundleIDs& running,
                                                 std::optional<std::size_t> limit) {
    // One typed character names too many apps to be worth a launch row.
    if (words.empty() || text::characterCount(words.front()) < 2) return {};

    // Each typed word must begin some word of the name, in any order: "pro so" fits "Sound Mixer
    // Pro". The typed words must arrive folded, as the app's words are.
    auto named = [&](const InstalledApp& app) {
        return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return std::any_of(app.words.begin(), app.words.end(),
                               [&](const std::string& appWord) { return appWord.starts_with(word); });
        });
    };
    struct Kept {
        std::size_t length;
        const InstalledApp* app;
    };
    std::vector<Kept> kept;
    for (const auto& app : apps) {
        // An app without a bundle ID can't be recognised as running, so it stays on offer.
        if (app.bundleID && running.contains(*app.bundleID)) continue;
        if (named(app)) kept.push_back(Kept{text::characterCount(app.name), &app});
    }
    // Shorter names come first, as the typed letters cover more of them: "Mail" (4) goes ahead of
    // "Mail Helper" (11). Full ties keep the scan's order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& left, const Kept& right) {
        if (left.length != right.length) return left.length < right.length;
        return text::plainCompare(left.app->name, right.app->name) == std::strong_ordering::less;
    });
    if (limit && kept.size() > *limit) kept.resize(*limit);

    std::vector<InstalledApp> result;
    result.reserve(kept.size());
    for (const auto& entry : kept) result.push_back(*entry.app);
    return result;
}

std::string InstalledApps::appName(std::string_view displayName) {
    if (displayName.ends_with(".app")) displayName.remove_suffix(4);
    return std::string(displayName);
}

std::vector<std::string> InstalledApps::words(std::string_view name) {
    std::vector<std::string> pieces;
    std::u32string piece;
    // Anything not alphanumeric ends a word, and runs of it add no empty ones: "Wi-Fi  2" gives
    // "wi", "fi" and "2".
    for (char32_t scalar : text::scalars(text::folded(name))) {
        if (text::isAlphanumeric(scalar)) {
            piece.push_back(scalar);
        } else if (!piece.empty()) {
            pieces.push_back(text::utf8(piece));
            piece.clear();
        }
    }
    // The last word has no separator behind it to store it.
    if (!piece.empty()) pieces.push_back(text::utf8(piece));
    return pieces;
}

}  // namespace norvale
