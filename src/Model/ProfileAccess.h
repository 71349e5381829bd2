#pragma once

// Access to browsers' data folders. macOS may keep the program from reading another app's data folder,
// and with it a browser's profile files, until the user picks that folder in an open panel. Such a pick
// is kept for the life of the process, remembered across launches as a security-scoped bookmark in the
// user default "profileFolders" (browser bundle identifier to bookmark), and opened again at start-up.
// The sources whose profiles live in such a folder are `FolderBacked`.
//
// The tab store keeps the browser sources; what this store needs of it comes in at construction as a
// `TabStoreLink` of functions, so a test hands in sources of its own.

#include "Browsers/BrowserSource.h"
#include "Foundation/Settings.h"
#include "Tab/BrowserKind.h"
#include "Platform/Defaults.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class Application;
class Bookmarks;
class OpenPanel;

class ProfileAccess {
public:
    using Grants = std::map<std::string, std::filesystem::path, std::less<>>;

    // What the store reaches of the tab store.
    struct TabStoreLink {
        // The tab store's source for a browser (its `source(for:)`).
        std::function<std::shared_ptr<BrowserSource>(const BrowserKind&)> source;
        // A source for every browser of the catalogue, running or not.
        std::function<std::vector<std::shared_ptr<BrowserSource>>()> sources;
        // The sources of the running browsers.
        std::function<std::vector<std::shared_ptr<BrowserSource>>()> runningSources;
        // Reads every running browser again.
        std::function<Task<void>()> refresh;
    };

    static constexpr const char* kDefaultsKey = settings::profileFolders.key;

    ProfileAccess(DefaultsDomain& defaults, Bookmarks& bookmarks, OpenPanel& panel, Application& application,
                  TabStoreLink tabStore);
    ProfileAccess(const ProfileAccess&) = delete;
    ProfileAccess& operator=(const ProfileAccess&) = delete;

    // Observed. For each browser bundle identifier, the folder whose access is open in this process.
    const Grants& granted() const { return grantedField.get(); }
    // Observed. The last failure to remember a grant; none once a grant is remembered.
    const std::optional<std::string>& lastError() const { return lastErrorField.get(); }

    // Opens every remembered grant again. Called once at start-up, after the settings migration and
    // ahead of everything that reads browser files.
    void restore();
    // Shows the open panel for the browser's data folder and, when the user allows a folder, remembers
    // it. A browser whose source isn't folder-backed, or has no data folder, gets no panel.
    void ask(const BrowserKind& kind);
    // The running browsers whose sources are folder-backed and can't read their profiles now, in the tab
    // store's order. Reading it makes such a source read its profile file when its own cache is due.
    std::vector<BrowserKind> unreadable();

    using StoredBookmarks = std::map<std::string, PlistValue::Data, std::less<>>;
    // The stored value after a grant is remembered, and what it replaced that was no bookmark, to be
    // kept aside.
    struct Remembered {
        PlistValue::Dictionary value;
        std::optional<PlistValue> discarded;
    };

    // The stored grants: every entry of the "profileFolders" dictionary that is a bookmark. An entry of
    // another kind is passed over alone; anything but a dictionary holds none.
    static StoredBookmarks storedBookmarks(const std::optional<PlistValue>& stored);
    // `stored` with the browser's bookmark set: every other entry stays as it was, whatever it holds. What
    // stood under the browser's name and was no bookmark, or a `stored` that is no dictionary at all,
    // comes back as `discarded`.
    static Remembered remembered(const std::optional<PlistValue>& stored, const std::string& bundleID,
                                 PlistValue::Data bookmark);

private:
    void remember(const std::filesystem::path& folder, const BrowserKind& kind);
    // Opens access to the folder and records it as granted when access really started.
    void open(const std::string& bundleID, const std::filesystem::path& folder);

    DefaultsDomain& defaults;
    Bookmarks& bookmarks;
    OpenPanel& panel;
    Application& application;
    TabStoreLink tabStore;
    Observed<Grants> grantedField;
    Observed<std::optional<std::string>> lastErrorField;
};

}  // namespace norvale
