#pragma once

// Reads site icons from the favicon databases that Chromium-family browsers keep in their profile
// folders. A database is opened read-only and immutable, so reading takes no lock, ignores journals and
// works while the browser holds the file open; nothing is ever written to it. All database work, and the
// list of databases, live on the reader's own serial queue, one search at a time.

#include "Tab/BrowserRegistry.h"
#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace norvale {

class FaviconReader {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The browsers whose data folders are searched come from `registry`, in its order.
    explicit FaviconReader(const BrowserRegistry& registry);
    FaviconReader(const FaviconReader&) = delete;
    FaviconReader& operator=(const FaviconReader&) = delete;

    // The best stored icon for the page, else for its host, from the first database that has one; the
    // database at `preferred` (the tab's own profile's) is searched first when it is listed.
    Task<std::optional<Bytes>> icon(std::string pageURL, std::string host, std::optional<std::string> preferred);

    // "Library/Application Support" in the home folder, where the browsers' data folders are.
    const std::string& supportFolder() const { return support; }

    // Every favicon database of every known browser's profiles, listed again when the last listing is
    // 60 s old. On the reader's queue only.
    std::vector<std::string> allDatabases();

    // One database's best icon for the exact page, else for any page of the host.
    static std::optional<Bytes> query(const std::string& path, const std::string& pageURL, const std::string& host);
    // A stored icon is a few kilobytes; the image decoder takes no more than this either.
    static constexpr std::size_t kMaxIconBytes = 1 << 20;

    // Runs one statement with text parameters bound at 1, 2, ... and reads the first column of one row
    // as bytes; none when it doesn't prepare, gives no row, or the value is not a blob or is larger than
    // `kMaxIconBytes`.
    static std::optional<Bytes> run(sqlite3* database, const std::string& sql, const std::vector<std::string>& parameters);

    // Decisions, kept apart from the disk and the database.

    // The URI that opens the file read-only and immutable: "file:", the path percent-encoded for a URL
    // path, "?immutable=1".
    static std::string databaseURI(const std::string& path);
    // The ranges of stored page addresses that belong to the host, in the order they are tried: https,
    // https with "www.", http, http with "www.". Each runs from "<scheme>://<prefix><host>/" up to the
    // same text ending in "0", the character after "/", so it holds exactly the pages whose path starts
    // right after that host.
    static std::vector<std::pair<std::string, std::string>> hostRanges(const std::string& host);
    // The profile folders of a data folder that keep a database: "Default" and "Profile <n>", in plain
    // character order.
    static std::vector<std::string> profileFolders(std::vector<std::string> names);
    // The list with the preferred database moved to the front (the former first takes its place).
    static std::vector<std::string> preferring(std::vector<std::string> databases, const std::optional<std::string>& preferred);

private:
    std::optional<Bytes> search(const std::string& pageURL, const std::string& host, const std::optional<std::string>& preferred);

    const BrowserRegistry& registry;
    // "Library/Application Support" in the home folder, fixed when the reader is made.
    const std::string support;
    // On `queue` only.
    std::vector<std::string> databases;
    std::optional<double> listed;
    // Last, so that it is the first to go: its thread ends before the fields its jobs use.
    SerialQueue queue{queues::faviconReader};
};

}  // namespace norvale
