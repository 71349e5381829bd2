#include "System/Migration.h"

#include "Platform/Bookmarks.h"
#include "Platform/LoginItem.h"
#include "Platform/Platform.h"
#include "System/UserDefaults.h"

#include <algorithm>
#include <string_view>

namespace norvale::Migration {

namespace {

std::optional<Report>& lastReport() {
    static std::optional<Report> report;
    return report;
}

Report skippedReport() { return Report{.skipped = true}; }

// The predecessor's "profileFolders" as bundle identifier to bookmark, or empty when any value is not
// bookmark data: a dictionary of another shape is not carried over in part.
PlistValue::Dictionary bookmarksOf(const PlistValue& stored) {
    const PlistValue::Dictionary* dictionary = stored.dictionary();
    if (!dictionary) return {};
    bool allData = std::all_of(dictionary->begin(), dictionary->end(), [](const auto& entry) { return entry.second.data(); });
    return allData ? *dictionary : PlistValue::Dictionary{};
}

// A bookmark is carried over only when it still works here: it resolves, isn't stale, and access to
// its folder starts. Access is stopped at once; the profile-folder store opens it again at launch.
std::optional<std::string_view> whyNotCarried(const PlistValue::Data& bookmark) {
    auto& bookmarks = platform::bookmarks();
    auto resolved = bookmarks.resolve(bookmark);
    if (!resolved) return "did not resolve";
    if (resolved->isStale) return "stale";
    if (!bookmarks.startAccessing(resolved->path)) return "no access";
    bookmarks.stopAccessing(resolved->path);
    return std::nullopt;
}

}  // namespace

Report run() {
    auto suite = platform::defaults().suite(predecessorSuite);
    Report report = suite ? run(**suite, UserDefaults::app(), true) : skippedReport();
    lastReport() = report;
    return report;
}

Report run(DefaultsDomain& from, DefaultsDomain& to, bool registerLogin) {
    if (to.text(migratedFromKey)) return skippedReport();

    Report report;
    for (std::string_view key : keys) {
        auto value = from.value(key);
        if (!value) continue;
        if (key != profileFoldersKey) {
            to.set(key, std::move(*value));
            report.copied.emplace_back(key);
            continue;
        }
        PlistValue::Dictionary kept;
        for (const auto& [bundleIdentifier, bookmark] : bookmarksOf(*value)) {
            if (auto reason = whyNotCarried(*bookmark.data()))
                report.folderNotes.push_back(bundleIdentifier + " (" + std::string(*reason) + ")");
            else
                kept.emplace(bundleIdentifier, bookmark);
        }
        std::sort(report.folderNotes.begin(), report.folderNotes.end());
        // With nothing usable the program's own folders, if it has any, stay as they are.
        if (!kept.empty()) {
            to.set(key, std::move(kept));
            report.copied.emplace_back(key);
        }
    }
    to.set(migratedFromKey, predecessorSuite);

    report.loginItem = to.boolean(openAtLoginKey).value_or(settings::openAtLogin.fallback);
    // A refused registration is left unreported: the copied choice stays, as it was the user's.
    if (report.loginItem && registerLogin) (void)platform::loginItem().registerMainApp();
    return report;
}

const std::optional<Report>& last() { return lastReport(); }

}  // namespace norvale::Migration
