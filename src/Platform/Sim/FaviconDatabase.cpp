/*
 * Writes a fresh SQLite favicon database for a list of page addresses. Each page is reduced to its
 * host; the first page of a host adds an icon with a drawn bitmap per width, and later pages of
 * that host only map to it. Everything from the schema on happens in one transaction, so a failure
 * part way leaves no half-filled tables. Errors come back as the file's path with SQLite's
 * message.
 */
#include "Platform/Sim/FaviconDatabase.h"

#include "Platform/Sim/PngFile.h"
#include "Platform/Sim/SiteIconArt.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>

namespace norvale::sim {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "INSERT INTO meta VALUES('version', '8'), ('last_compatible_version', '8');"
    "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER,"
    "page_url_type INTEGER DEFAULT 0);"
    "CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER DEFAULT 1);"
    "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated INTEGER DEFAULT 0,"
    "image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0,last_requested INTEGER DEFAULT 0);"
    "CREATE INDEX icon_mapping_page_url_idx ON icon_mapping(page_url);"
    "CREATE INDEX icon_mapping_icon_id_idx ON icon_mapping(icon_id);"
    "CREATE INDEX favicons_url ON favicons(url);"
    "CREATE INDEX favicon_bitmaps_icon_id ON favicon_bitmaps(icon_id);";

constexpr int kWidths[] = {16, 32};

// Both SQLite calls accept null, so a handle that was never made needs no special case.
struct Closer {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

}  // namespace

std::string FaviconDatabase::hostOf(std::string_view address) {
    const auto scheme = address.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    return std::string(rest.substr(0, rest.find(':')));
}

std::expected<void, std::string> FaviconDatabase::write(const std::filesystem::path& file, const std::vector<std::string>& pages) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The schema creates its tables unconditionally and would fail on an earlier database. Errors
    // from these two steps are not checked; a folder that could not be made shows up when the file
    // is opened.
    std::filesystem::remove(file, error);
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the status is checked, because SQLite usually hands out a handle even when
    // opening fails, and that handle must be closed.
    std::unique_ptr<sqlite3, Closer> database(opened);
    auto failure = [&] { return std::unexpected(fmt::format("{}: {}", file.string(), sqlite3_errmsg(database.get()))); };
    if (status != SQLITE_OK) return failure();
    // An early return closes the connection with the transaction still open, and SQLite then rolls
    // it back.
    if (sqlite3_exec(database.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return failure();
    if (sqlite3_exec(database.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return failure();

    auto prepare = [&](const char* sql) {
        sqlite3_stmt* made = nullptr;
        sqlite3_prepare_v2(database.get(), sql, -1, &made, nullptr);
        return Statement(made);
    };
    // The statements are declared after `database` and so are finalized before it closes;
    // `sqlite3_close` refuses while any remain.
    Statement icon = prepare("INSERT INTO favicons(id, url, icon_type) VALUES(?1, ?2, 1)");
    Statement bitmap = prepare("INSERT INTO favicon_bitmaps(icon_id, image_data, width, height) VALUES(?1, ?2, ?3, ?3)");
    Statement mapping = prepare("INSERT INTO icon_mapping(page_url, icon_id) VALUES(?1, ?2)");
    if (!icon || !bitmap || !mapping) return failure();

    std::map<std::string, sqlite3_int64> icons;
    std::set<std::string> mapped;
    for (const std::string& page : pages) {
        const std::string host = hostOf(page);
        if (host.empty() || !mapped.insert(page).second) continue;
        // The size is taken before the new host goes in, so ids run 1, 2, 3 with no gaps. Two
        // pages of one host and one of another give icons 1 and 2, four bitmaps and three
        // mappings.
        auto [known, added] = icons.try_emplace(host, static_cast<sqlite3_int64>(icons.size() + 1));
        if (added) {
            const std::string url = fmt::format("https://{}/favicon.ico", host);
            sqlite3_bind_int64(icon.get(), 1, known->second);
            // SQLite makes its own copy, as the statement keeps its binding after `url` is gone.
            sqlite3_bind_text(icon.get(), 2, url.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(icon.get()) != SQLITE_DONE) return failure();
            // A statement that has been stepped must be reset before it takes new values; binding
            // without that fails.
            sqlite3_reset(icon.get());
            for (int width : kWidths) {
                const auto png = PngFile::encode(SiteIconArt::icon(host, width));
                sqlite3_bind_int64(bitmap.get(), 1, known->second);
                sqlite3_bind_blob(bitmap.get(), 2, png.data(), static_cast<int>(png.size()), SQLITE_TRANSIENT);
                // One value fills both width and height, since the statement uses ?3 twice.
                sqlite3_bind_int(bitmap.get(), 3, width);
                if (sqlite3_step(bitmap.get()) != SQLITE_DONE) return failure();
                sqlite3_reset(bitmap.get());
            }
        }
        sqlite3_bind_text(mapping.get(), 1, page.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(mapping.get(), 2, known->second);
        if (sqlite3_step(mapping.get()) != SQLITE_DONE) return failure();
        sqlite3_reset(mapping.get());
    }
    if (sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failure();
    return {};
}

}  // namespace norvale::sim
