#pragma once

// The applications installed in the usual application folders, so that the panel can offer to launch an
// app that is not running when the typed words name it. The list comes from a scan of the folders on a
// thread of its own, at launch and again when the panel opens with a list that is missing or too old;
// icons are fetched when a row shows them and kept for the life of the process. Main thread only.

#include "Model/InstalledApp.h"
#include "Platform/Image.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvale {

class InstalledApps {
public:
    // Reads the folders and returns the apps found; runs off the main thread, so it may touch no store.
    using Scanner = std::function<std::vector<InstalledApp>(const std::vector<std::string>& folders,
                                                            const std::optional<std::string>& own)>;
    using BundleIDs = std::set<std::string, std::less<>>;

    explicit InstalledApps(Scanner scanner = scan);
    InstalledApps(const InstalledApps&) = delete;
    InstalledApps& operator=(const InstalledApps&) = delete;

    // Observed. The last scan's result, in the order the scan found the apps.
    const std::vector<InstalledApp>& apps() const { return appsField.get(); }
    // Wall-clock seconds when the last scan's result was applied, changed or not.
    const std::optional<double>& readAt() const { return readAtValue; }
    // A scan is under way.
    bool reading() const { return readingFlag; }

    // Starts a scan unless one is under way; a request during a scan is dropped, not queued. The
    // application shell calls `start` once at launch; `refresh` is the same request.
    void start();
    void refresh();

    // The app's icon, fetched from the workspace on first request and kept under its URL.
    Image icon(const InstalledApp& app);

    // The folders scanned, in this order; the first copy of an app in this order is the one listed.
    static std::vector<std::string> folders();
    // Every app bundle in the folders and one level of plain subfolders, leaving out `own` (the program
    // never lists itself) and later copies of an app already found. Lists the folders through the file
    // manager and opens the bundles through the workspace; changes nothing.
    static std::vector<InstalledApp> scan(const std::vector<std::string>& folders,
                                          const std::optional<std::string>& own);

    // Decisions.

    // The apps whose name words begin with every query word (the first one at least two characters),
    // leaving out running apps, shortest name first; at most `limit` of them.
    static std::vector<InstalledApp> matches(const std::vector<std::string>& words,
                                             const std::vector<InstalledApp>& apps, const BundleIDs& running,
                                             std::optional<std::size_t> limit);
    // The app's name from the name the file viewer shows: without a trailing ".app".
    static std::string appName(std::string_view displayName);
    // The name folded for case, diacritics and width, split at everything that is neither a letter nor a
    // number.
    static std::vector<std::string> words(std::string_view name);

private:
    Task<void> scanAndApply(std::vector<std::string> folders, std::optional<std::string> own);

    Scanner scanner;
    Observed<std::vector<InstalledApp>> appsField;
    std::optional<double> readAtValue;
    bool readingFlag = false;
    std::unordered_map<std::string, Image> icons;
    // A scan that ends after its store is gone finds this expired and applies nothing.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace norvale
