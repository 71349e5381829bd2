#pragma once

// Which browsers are installed, which of them run, and what each running browser's scripting dictionary
// offers. From the dictionary every running browser, built in or not, is classed into a family of the
// tab model, and the browsers found at run time are registered in the catalogue; so any app that opens
// web links is read like the Apple-event family its dictionary resembles, or else by its windows.
//
// The dictionary comes from the system's dictionary tool, one process per browser, each on a thread of
// its own, all at once. A tool that hangs must not hold the program: it is killed after its time-out,
// the refresh waiting for it gives up at the same time on the main loop's clock, and the browser stays
// unsettled so that a later refresh asks again once the hung tool is gone.

#include "Tab/BrowserKind.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Workspace.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class BrowserDetection {
public:
    // One installed browser application.
    struct Installed {
        std::string bundleID;
        std::string name;
        std::string url;  // the application bundle's path as the system lists it

        const std::string& id() const { return bundleID; }
        bool operator==(const Installed&) const = default;
    };

    // What a browser's scripting dictionary offers, as far as the program cares.
    struct Dictionary {
        bool tabHasURL = false;
        bool tabHasTitle = false;
        bool tabHasName = false;
        bool tabHasID = false;
        bool hasSpaces = false;
        bool windowHasActiveTabIndex = false;
        bool windowHasCurrentTab = false;
        bool currentTabWritable = false;
        bool windowHasBounds = false;
        bool windowHasProfile = false;
        bool windowHasSpace = false;
        std::set<std::string> commands;  // lower-cased

        bool operator==(const Dictionary&) const = default;
    };

    // What running the dictionary tool gave: a dictionary, none (the tool failed, printed nothing, or
    // printed no class), or no answer within the time-out.
    struct DictionaryRead {
        std::optional<Dictionary> dictionary;
        bool timedOut = false;
    };

    using Dictionaries = std::map<std::string, std::optional<Dictionary>, std::less<>>;

    static constexpr double kInstalledMaxAge = 60.0;
    // Long enough for the tool to print a large dictionary on a busy machine.
    static constexpr double kDictionaryTimeout = 10.0;

    explicit BrowserDetection(BrowserRegistry& registry);
    BrowserDetection(const BrowserDetection&) = delete;
    BrowserDetection& operator=(const BrowserDetection&) = delete;

    // Observed. No entry: never read. An entry without a value: read, and it gave no dictionary.
    const Dictionaries& dictionaries() const { return dictionaryField.get(); }

    // The installed browsers in the system's order, kept for 60 s.
    std::vector<Installed> installed();
    // The running, installed browsers in the workspace's order, copies of one browser included.
    std::vector<RunningApplication> runningApps();
    // The kinds of the running browsers the program can class: built in, or settled by a refresh.
    std::vector<BrowserKind> runningKinds();
    // Reads and settles the dictionaries of the running browsers not read yet. Returns once each read it
    // started was settled or timed out; a browser already being read by another refresh is not waited for.
    Task<void> refresh();
    // Stores the dictionary and fixes the browser's kind in the catalogue.
    void settle(const std::string& bundleID, const std::string& name, const std::optional<Dictionary>& dictionary);

    // The bundle declares web links: one of its URL types names only "http" and "https".
    static bool claimsWeb(const BundleInfo& bundle);
    // A bundle path worth listing: not inside a cache, a package folder or an updater, and not a helper
    // app inside another app's bundle.
    static bool isBrowserPath(std::string_view path);
    // The family a dictionary gives a browser whose kind is `current` (none for a browser found now).
    static BrowserKind::Family familyFor(const std::optional<Dictionary>& dictionary,
                                         const std::optional<BrowserKind>& current);
    // A Chromium-style data folder named like the browser, when one with a "Local State" file exists.
    // The name comes from another app, so only a single path component is taken.
    static std::optional<std::string> guessedFolder(std::string_view name);
    // Runs the dictionary tool on an application bundle. Blocks; any thread.
    static DictionaryRead readDictionary(const std::string& bundlePath);
    // The parts of a scripting definition the program uses; none when the text is not XML or has no class.
    static std::optional<Dictionary> parse(std::string_view sdef);

private:
    struct InstalledCache {
        std::vector<Installed> list;
        double at = 0;
    };

    Task<void> readInBackground(std::string bundleID, std::string bundlePath, Future<DictionaryRead> outcome);

    BrowserRegistry& registry;
    Observed<Dictionaries> dictionaryField;
    std::set<std::string, std::less<>> reading;
    std::optional<InstalledCache> installedCache;
};

}  // namespace norvale
