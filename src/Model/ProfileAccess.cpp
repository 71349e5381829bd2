#include "Model/ProfileAccess.h"

#include "Model/TabStore.h"
#include "Platform/Application.h"
#include "Platform/Bookmarks.h"
#include "Platform/OpenPanel.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "System/KeptValues.h"
#include "System/UserDefaults.h"

#include <fmt/format.h>

#include <utility>

namespace norvale {

ProfileAccess::ProfileAccess(DefaultsDomain& defaults, Bookmarks& bookmarks, OpenPanel& panel,
                             Application& application, TabStoreLink tabStore)
    : defaults(defaults), bookmarks(bookmarks), panel(panel), application(application), tabStore(std::move(tabStore)) {}

ProfileAccess::StoredBookmarks ProfileAccess::storedBookmarks(const std::optional<PlistValue>& stored) {
    StoredBookmarks found;
    const PlistValue::Dictionary* entries = stored ? stored->dictionary() : nullptr;
    if (!entries) return found;
    for (const auto& [bundleID, value] : *entries) {
        // A value of another kind is passed over alone: the other browsers keep their folders.
        if (const PlistValue::Data* bookmark = value.data()) found.emplace(bundleID, *bookmark);
    }
    return found;
}

ProfileAccess::Remembered ProfileAccess::remembered(const std::optional<PlistValue>& stored, const std::string& bundleID,
                                                    PlistValue::Data bookmark) {
    Remembered result;
    const PlistValue::Dictionary* entries = stored ? stored->dictionary() : nullptr;
    if (stored && !entries) result.discarded = *stored;
    if (entries) {
        result.value = *entries;
        // The browser's earlier bookmark gives way to the new one; anything else under its name could
        // not be read and is kept aside.
        auto old = result.value.find(bundleID);
        if (old != result.value.end() && !old->second.data())
            result.discarded = PlistValue(PlistValue::Dictionary{{bundleID, old->second}});
    }
    result.value.insert_or_assign(bundleID, PlistValue(std::move(bookmark)));
    return result;
}

void ProfileAccess::restore() {
    for (const auto& [bundleID, bookmark] : storedBookmarks(defaults.value(kDefaultsKey))) {
        // A bookmark that no longer resolves stays stored; the browser then shows among the unreadable
        // ones while it runs. One that is stale still opens its folder and is used as it is.
        auto resolved = bookmarks.resolve(bookmark);
        if (!resolved) continue;
        open(bundleID, resolved->path);
    }
}

void ProfileAccess::open(const std::string& bundleID, const std::filesystem::path& folder) {
    // A folder counts as granted only when its access really started, so that what the program reports
    // as granted can be read.
    if (!bookmarks.startAccessing(folder)) return;
    Grants next = grantedField.peek();
    next.insert_or_assign(bundleID, folder);
    grantedField.set(std::move(next));
}

void ProfileAccess::ask(const BrowserKind& kind) {
    if (!tabStore.source) return;
    std::shared_ptr<BrowserSource> source = tabStore.source(kind);
    FolderBacked* folderBacked = source ? source->folderBacked() : nullptr;
    if (!folderBacked) return;
    std::optional<std::string> root = folderBacked->dataRoot();
    if (!root) return;

    OpenPanelOptions options{
        .directory = *root,
        .canChooseFiles = false,
        .canChooseDirectories = true,
        .canCreateDirectories = false,
        .allowsMultipleSelection = false,
        .showsHiddenFiles = false,
        .prompt = tr("Allow", "The open panel's button that grants the folder"),
        .title = trf("{} profiles", "Welcome window row: a browser's profile list; the browser's name", kind.name),
        .message = trf("Press Allow to let Norvale read {}'s profile list from this folder. Nothing in it is changed.",
                       "The open panel's message; the browser's name", kind.name),
    };
    application.activate();
    // The folder is remembered as chosen, even when it isn't the data folder itself.
    if (auto chosen = panel.runModal(options)) remember(*chosen, kind);
}

void ProfileAccess::remember(const std::filesystem::path& folder, const BrowserKind& kind) {
    // A browser's earlier folder stays open: no grant is taken back while the program runs.
    open(kind.bundleID, folder);

    auto bookmark = bookmarks.make(folder);
    if (!bookmark) {
        // The grant lasts for this run only.
        lastErrorField.set(fmt::format("bookmark for {}: {}", folder.string(), bookmark.error().localizedDescription));
    } else {
        auto written = remembered(defaults.value(kDefaultsKey), kind.bundleID, std::move(*bookmark));
        if (written.discarded) KeptValues::keep(defaults, kDefaultsKey, std::move(*written.discarded));
        defaults.set(kDefaultsKey, PlistValue(std::move(written.value)));
        lastErrorField.set(std::nullopt);
    }

    // Any source's profile file may sit in the folder just granted, so every one reads its file again at
    // its next use.
    if (tabStore.sources) {
        for (const auto& source : tabStore.sources()) {
            if (FolderBacked* folderBacked = source ? source->folderBacked() : nullptr) folderBacked->forgetLocalState();
        }
    }
    // A task of its own on a later turn: the caller doesn't wait for the reading.
    if (tabStore.refresh) MainLoop::current().post([refresh = tabStore.refresh] { spawn(refresh()); });
}

std::vector<BrowserKind> ProfileAccess::unreadable() {
    std::vector<BrowserKind> kinds;
    if (!tabStore.runningSources) return kinds;
    for (const auto& source : tabStore.runningSources()) {
        FolderBacked* folderBacked = source ? source->folderBacked() : nullptr;
        if (folderBacked && !folderBacked->canReadProfiles()) kinds.push_back(source->kind());
    }
    return kinds;
}

}  // namespace norvale
