/*
 * Finds a page's icon by running SQL over the Favicons databases in browser profile folders.
 * `icon` queues a `search`, which goes through the cached database list, preferred one first, and
 * stops at the first that yields bytes. For each database `query` opens a connection, tries the
 * exact page and then the host's address ranges through `run`, and closes it again. The cached
 * list and its timestamp have no lock, so they rely on being used from the serial queue alone.
 */
#include "Browsers/FaviconReader.h"

#include "Foundation/Files.h"
#include "Foundation/Url.h"
#include "Runtime/MainLoop.h"

#include <sqlite3.h>

#include <algorithm>

namespace norvale {

namespace {

// Profile folders come and go rarely; one listing serves every lookup of a minute.
constexpr double kListingAge = 60;

// Read-only, with the file name taken as a URI (so "immutable=1" applies).
constexpr int kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;

// 32 points is the size a row draws; the nearest bitmap scales best.
const char* kExactPage =
    "SELECT fb.image_data FROM icon_mapping im JOIN favicon_bitmaps fb ON fb.icon_id = im.icon_id "
    "WHERE im.page_url = ?1 ORDER BY abs(fb.width - 32) LIMIT 1";
// The upper bound is exclusive. Several pages of a host can match, and the bitmap width nearest 32
// wins whichever page it belongs to.
const char* kPageRange =
    "SELECT fb.image_data FROM icon_mapping im JOIN favicon_bitmaps fb ON fb.icon_id = im.icon_id "
    "WHERE im.page_url >= ?1 AND im.page_url < ?2 ORDER BY abs(fb.width - 32) LIMIT 1";

}  // namespace

FaviconReader::FaviconReader(const BrowserRegistry& registry)
    : registry(registry), support(files::joined(files::home(), "Library/Application Support")) {}

Task<std::optional<FaviconReader::Bytes>> FaviconReader::icon(std::string pageURL, std::string host,
                                                             std::optional<std::string> preferred) {
    // A named awaiter: g++ 12 destroys a lambda's captures twice when the lambda is a temporary of the
    // co_await expression.
    auto searching = queue.run([this, pageURL = std::move(pageURL), host = std::move(host),
                                preferred = std::move(preferred)] { return search(pageURL, host, preferred); });
    co_return co_await searching;
}

std::optional<FaviconReader::Bytes> FaviconReader::search(const std::string& pageURL, const std::string& host,
                                                          const std::optional<std::string>& preferred) {
    // `allDatabases` returns a copy, so the reordering for one tab never disturbs the cached list.
    // A database that can't be opened or queried counts as having no icon, and the search moves
    // on.
    for (const auto& path : preferring(allDatabases(), preferred)) {
        if (auto bytes = query(path, pageURL, host)) return bytes;
    }
    return std::nullopt;
}

std::vector<std::string> FaviconReader::allDatabases() {
    double now = MainLoop::current().now();
    // `listed` is tested rather than `databases` being empty, so a listing that found nothing is
    // also kept for the full 60 s.
    if (listed && now - *listed < kListingAge) return databases;

    std::vector<std::string> found;
    for (const auto& kind : registry.all()) {
        if (!kind.dataFolder) continue;
        std::string root = files::joined(support, *kind.dataFolder);
        auto entries = files::list(root);
        // A browser whose data folder can't be listed is skipped without spoiling the rest.
        if (!entries) continue;
        std::vector<std::string> names;
        for (const auto& entry : *entries) names.push_back(entry.name);
        for (const auto& folder : profileFolders(std::move(names))) {
            std::string candidate = files::joined(files::joined(root, folder), "Favicons");
            if (files::exists(candidate)) found.push_back(std::move(candidate));
        }
    }
    databases = std::move(found);
    listed = now;
    return databases;
}

std::vector<std::string> FaviconReader::profileFolders(std::vector<std::string> names) {
    // Plain character order, in which "Profile 10" comes ahead of "Profile 2".
    std::sort(names.begin(), names.end());
    std::vector<std::string> folders;
    for (auto& name : names) {
        if (name == "Default" || name.starts_with("Profile ")) folders.push_back(std::move(name));
    }
    return folders;
}

std::vector<std::string> FaviconReader::preferring(std::vector<std::string> databases,
                                                   const std::optional<std::string>& preferred) {
    if (!preferred) return databases;
    auto found = std::find(databases.begin(), databases.end(), *preferred);
    // A swap, not a rotation: {A, B, C} with C preferred becomes {C, B, A}. A preferred path that
    // isn't listed changes nothing.
    if (found != databases.end()) std::iter_swap(databases.begin(), found);
    return databases;
}

std::string FaviconReader::databaseURI(const std::string& path) {
    // Left raw, a "?" or "#" in the path would end the file name early when SQLite parses the URI.
    return "file:" + Url::percentEncoded(path, Url::Allowed::path).value_or(path) + "?immutable=1";
}

std::vector<std::pair<std::string, std::string>> FaviconReader::hostRanges(const std::string& host) {
    std::vector<std::pair<std::string, std::string>> ranges;
    for (const char* scheme : {"https", "http"}) {
        for (const char* prefix : {"", "www."}) {
            std::string lower = std::string(scheme) + "://" + prefix + host + "/";
            std::string upper = lower;
            upper.back() = '0';
            ranges.emplace_back(std::move(lower), std::move(upper));
        }
    }
    return ranges;
}

std::optional<FaviconReader::Bytes> FaviconReader::query(const std::string& path, const std::string& pageURL,
                                                         const std::string& host) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(databaseURI(path).c_str(), &database, kOpenFlags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(database);
        return std::nullopt;
    }
    // The page address and the bounds come from outside; they enter only as bound parameters.
    auto bytes = run(database, kExactPage, {pageURL});
    // The ranges are tried only while there are no bytes, so an exact page match skips them all.
    for (const auto& [lower, upper] : hostRanges(host)) {
        if (bytes) break;
        bytes = run(database, kPageRange, {lower, upper});
    }
    // `run` has finalized its statements by now; `sqlite3_close` would refuse to close a
    // connection with one still open.
    sqlite3_close(database);
    return bytes;
}

std::optional<FaviconReader::Bytes> FaviconReader::run(sqlite3* database, const std::string& sql,
                                                       const std::vector<std::string>& parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    for (std::size_t position = 0; position < parameters.size(); ++position) {
        const std::string& value = parameters[position];
        // SQLite numbers parameters from 1, hence position + 1. SQLITE_TRANSIENT makes it take its
        // own copy of the text.
        sqlite3_bind_text(statement, static_cast<int>(position + 1), value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    std::optional<Bytes> result;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB) {
        // The size first: a row of another program's database that holds more than an icon can be is
        // not copied.
        int size = sqlite3_column_bytes(statement, 0);
        if (size >= 0 && static_cast<std::size_t>(size) <= kMaxIconBytes) {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 0));
            // SQLite gives a null pointer for a zero-length blob. That becomes an empty but
            // present result, which ends the search like any other icon.
            result = data ? Bytes(data, data + size) : Bytes();
        }
    }
    // The blob pointer dies with the statement, so the bytes have to be copied before this.
    sqlite3_finalize(statement);
    return result;
}

}  // namespace norvale
