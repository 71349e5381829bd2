/*
 * Checks how a page's icon is found in the Favicons databases of Chromium browsers. The static
 * parts are tested directly: the query on one file, the URI it is opened with, the host ranges,
 * the choice of profile folders and their order. The tests that build a reader go through its
 * asynchronous lookup, which lists the databases below the home folder, searches them in turn and
 * keeps that listing for a minute. FaviconDatabase writes real SQLite files for both, and the
 * fixture's loop supplies the time.
 */
#include "Browsers/FaviconReader.h"
#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace norvale {
namespace {

using Bytes = FaviconReader::Bytes;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A favicon database with the tables and columns Chromium keeps.
class FaviconDatabase {
public:
    // Creates the parent folders first, because SQLite creates a missing file but not a missing
    // folder. No transaction is opened, so each statement commits by itself and its row is in the
    // file before a test queries it, even while this connection stays open.
    explicit FaviconDatabase(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        sqlite3_open(path.c_str(), &database);
        exec("CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER,"
             "page_url_type INTEGER DEFAULT 0)");
        exec("CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated INTEGER DEFAULT 0,"
             "image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0,last_requested INTEGER DEFAULT 0)");
    }
    ~FaviconDatabase() { sqlite3_close(database); }

    // Maps the page to a new icon whose bitmaps are `widths`, each holding "<name><width>".
    void add(const std::string& page, const std::string& name, const std::vector<int>& widths = {32}) {
        // The counter doubles as the icon's id, so each call gets an icon of its own and its
        // bitmaps never mix with those of an earlier page.
        ++icons;
        run("INSERT INTO icon_mapping(page_url, icon_id) VALUES(?1, ?2)", page, icons);
        for (int width : widths) {
            std::string data = name + std::to_string(width);
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(database, "INSERT INTO favicon_bitmaps(icon_id, width, image_data) VALUES(?1, ?2, ?3)", -1,
                               &statement, nullptr);
            sqlite3_bind_int(statement, 1, icons);
            sqlite3_bind_int(statement, 2, width);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding doesn't depend on
            // how long `data` lives.
            sqlite3_bind_blob(statement, 3, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
    }
    void exec(const std::string& sql) { sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    // The statement must take the text as ?1 and the number as ?2, since the two are bound by
    // position.
    void run(const char* sql, const std::string& text, int number) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, number);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

    sqlite3* database = nullptr;
    int icons = 0;
};

class FaviconReaderTest : public sim::DesktopFixture {
protected:
    BrowserRegistry registry;
    std::string support() const { return (home / "Library/Application Support").string(); }
    std::string databasePath(const std::string& dataFolder, const std::string& profile) const {
        return support() + "/" + dataFolder + "/" + profile + "/Favicons";
    }
    std::string path() const { return (home / "one/Favicons").string(); }

    // Runs one lookup to its end. The loop has to be idle before the value is read, as the
    // reader's task makes progress only while the loop runs; an unresolved future fails the test
    // here.
    std::optional<Bytes> icon(FaviconReader& reader, std::string page, std::string host,
                              std::optional<std::string> preferred = std::nullopt) {
        auto future = share(reader.icon(std::move(page), std::move(host), std::move(preferred)));
        loop.runUntilIdle();
        EXPECT_TRUE(future.isResolved());
        return future.value();
    }
};

TEST_F(FaviconReaderTest, TheExactPageComesFirstThenTheHostBySchemeAndPrefix) {
    // Ordered from the least preferred to the most, so the last page kept is the one that should
    // win. With three kept, "https-www" beats both http pages; with all five, the exact address
    // beats the host matches.
    const std::vector<std::pair<std::string, std::string>> stored{
        {"http://www.site.test/a", "http-www"},
        {"http://site.test/b", "http"},
        {"https://www.site.test/c", "https-www"},
        {"https://site.test/d", "https"},
        {"https://site.test/exact?q=1", "exact"},
    };
    // Each case leaves the first `skip` stored pages out of the database.
    struct Case {
        std::size_t keep;  // how many of `stored`, from the front
        std::string expected;
    };
    std::vector<Case> cases{{5, "exact32"}, {4, "https32"}, {3, "https-www32"}, {2, "http32"}, {1, "http-www32"}};
    int number = 0;
    for (const auto& c : cases) {
        // Each case has a folder of its own, so rows stored for an earlier case can't answer a
        // later one.
        std::string file = (home / ("case" + std::to_string(++number)) / "Favicons").string();
        FaviconDatabase database(file);
        for (std::size_t i = 0; i < c.keep; ++i) database.add(stored[i].first, stored[i].second);
        auto found = FaviconReader::query(file, "https://site.test/exact?q=1", "site.test");
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(*found, bytesOf(c.expected));
    }
}

TEST_F(FaviconReaderTest, TheHostRangesHoldOnlyPagesOfExactlyThatHost) {
    FaviconDatabase database(path());
    for (const char* page : {"https://site.test.evil/x", "https://site.testx/", "https://site.test:8443/", "https://site.test0",
                             "https://xsite.test/", "ftp://site.test/"}) {
        database.add(page, "other");
    }
    EXPECT_FALSE(FaviconReader::query(path(), "https://site.test/page", "site.test"));
    // The root page is the lower bound itself, so this shows that the range includes its start.
    database.add("https://site.test/", "home");
    EXPECT_EQ(FaviconReader::query(path(), "https://site.test/page", "site.test"), bytesOf("home32"));
}

TEST_F(FaviconReaderTest, TheBitmapNearestThirtyTwoWins) {
    FaviconDatabase database(path());
    // The distances from 32 are 16, 32 and 0, and the winner is stored last, so taking the first
    // or the largest bitmap would fail.
    database.add("https://a.test/", "a", {16, 64, 32});
    database.add("https://b.test/", "b", {16, 48});
    EXPECT_EQ(FaviconReader::query(path(), "https://a.test/", "a.test"), bytesOf("a32"));
    // Equally near: which one comes first is the database's own affair, but it is one of the two.
    auto tie = FaviconReader::query(path(), "https://b.test/", "b.test");
    EXPECT_TRUE(tie == bytesOf("b16") || tie == bytesOf("b48"));
}

TEST_F(FaviconReaderTest, UnreadableDatabasesAnswerNothing) {
    EXPECT_FALSE(FaviconReader::query((home / "missing/Favicons").string(), "https://a.test/", "a.test"));
    {
        // The inner scope closes the connection before the query. The page is mapped and its
        // bitmap row exists, but the image is NULL, which must count as no icon rather than as an
        // empty one.
        FaviconDatabase database(path());
        database.exec("INSERT INTO icon_mapping(page_url, icon_id) VALUES('https://a.test/', 1)");
        database.exec("INSERT INTO favicon_bitmaps(icon_id, width, image_data) VALUES(1, 32, NULL)");
    }
    EXPECT_FALSE(FaviconReader::query(path(), "https://a.test/", "a.test"));

    std::string other = (home / "other/Favicons").string();
    sqlite3* database = nullptr;
    std::filesystem::create_directories(home / "other");
    sqlite3_open(other.c_str(), &database);
    // A valid database without the expected tables, so the query can't even be prepared; that too
    // has to end in no answer.
    sqlite3_exec(database, "CREATE TABLE icons(url TEXT, data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    EXPECT_FALSE(FaviconReader::query(other, "https://a.test/", "a.test"));
}

TEST_F(FaviconReaderTest, AddressesEnterTheStatementsOnlyAsParameters) {
    FaviconDatabase database(path());
    database.add("https://a.test/", "a");
    // Pasted into the SQL text, these quotes would close the string and the OR would match the
    // stored row. Bound as parameters they are just addresses that nobody stored.
    EXPECT_FALSE(FaviconReader::query(path(), "' OR 1=1 --", "x' OR '1'='1"));
    EXPECT_EQ(FaviconReader::query(path(), "https://a.test/", "a.test"), bytesOf("a32"));
}

TEST(FaviconReaderDecisions, DatabaseUriEncodesThePath) {
    // A space becomes %20. In the second path '?' and '#' would end the path part of a URI and '%'
    // would start an escape, so all three are encoded while the slashes stay.
    EXPECT_EQ(FaviconReader::databaseURI("/Users/me/Library/Application Support/Google/Chrome/Profile 1/Favicons"),
              "file:/Users/me/Library/Application%20Support/Google/Chrome/Profile%201/Favicons?immutable=1");
    EXPECT_EQ(FaviconReader::databaseURI("/a/b?c#d%e"), "file:/a/b%3Fc%23d%25e?immutable=1");
}

TEST(FaviconReaderDecisions, HostRangesRunFromTheSlashToTheCharacterAfterIt) {
    EXPECT_EQ(FaviconReader::hostRanges("site.test"),
              (std::vector<std::pair<std::string, std::string>>{{"https://site.test/", "https://site.test0"},
                                                                {"https://www.site.test/", "https://www.site.test0"},
                                                                {"http://site.test/", "http://site.test0"},
                                                                {"http://www.site.test/", "http://www.site.test0"}}));
}

TEST(FaviconReaderDecisions, OnlyDefaultAndNumberedProfilesAreSearched) {
    // The result is sorted as text, which puts "Profile 10" before "Profile 2". "Profile" without
    // a number is dropped along with the other folders.
    EXPECT_EQ(FaviconReader::profileFolders({"System Profile", "Profile 2", "Guest Profile", "Profile", "Default",
                                             "Profile 10", "Crashpad", "Profile 1"}),
              (std::vector<std::string>{"Default", "Profile 1", "Profile 10", "Profile 2"}));
}

TEST(FaviconReaderDecisions, ThePreferredDatabaseTradesPlacesWithTheFirst) {
    std::vector<std::string> listed{"a", "b", "c"};
    // A swap, not a move to the front: "c" and "a" change places and "b" stays in the middle. A
    // path that isn't listed changes nothing and isn't added.
    EXPECT_EQ(FaviconReader::preferring(listed, "c"), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(FaviconReader::preferring(listed, "z"), listed);
    EXPECT_EQ(FaviconReader::preferring(listed, std::nullopt), listed);
}

TEST_F(FaviconReaderTest, TheListingOfDatabasesIsKeptForAMinute) {
    FaviconReader reader{registry};
    // Must exist before the first lookup, because that lookup makes the listing the rest of the
    // test relies on.
    FaviconDatabase chrome(databasePath("Google/Chrome", "Profile 1"));
    chrome.add("https://a.test/", "chrome");
    EXPECT_EQ(icon(reader, "https://a.test/", "a.test"), bytesOf("chrome32"));

    FaviconDatabase brave(databasePath("BraveSoftware/Brave-Browser", "Default"));
    brave.add("https://b.test/", "brave");
    loop.advance(59);
    // At 59 seconds the old listing still holds and doesn't include the second browser. One second
    // later the listing is exactly 60 seconds old and is made again.
    EXPECT_FALSE(icon(reader, "https://b.test/", "b.test"));
    loop.advance(1);
    EXPECT_EQ(icon(reader, "https://b.test/", "b.test"), bytesOf("brave32"));
}

TEST_F(FaviconReaderTest, TheTabsOwnProfileIsSearchedFirst) {
    FaviconReader reader{registry};
    FaviconDatabase first(databasePath("Google/Chrome", "Default"));
    first.add("https://a.test/", "default");
    std::string own = databasePath("Google/Chrome", "Profile 3");
    FaviconDatabase second(own);
    second.add("https://a.test/", "own");
    EXPECT_EQ(icon(reader, "https://a.test/", "a.test"), bytesOf("default32"));
    EXPECT_EQ(icon(reader, "https://a.test/", "a.test", own), bytesOf("own32"));
    // No database exists for this profile, so the preference has nothing to act on and the usual
    // order applies.
    EXPECT_EQ(icon(reader, "https://a.test/", "a.test", support() + "/Google/Chrome/Profile 9/Favicons"), bytesOf("default32"));
}

// Written by Debian's chromium after visiting a page on 127.0.0.1 with two icons, 16 and 32 pixels wide
// (tests/fixtures/chromium/make-favicons.sh).
TEST_F(FaviconReaderTest, TheRealDatabaseGivesThePagesThirtyTwoPixelIcon) {
    // Copied to where a Chromium profile keeps it, so the reader has to find it through its own
    // listing.
    std::string file = databasePath("Chromium", "Default");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::filesystem::copy_file(std::string(NORVALE_FIXTURES) + "/chromium/Favicons", file);

    // The port is part of the stored address, so the page is read back from the database. It also
    // puts the page outside the host ranges, which leaves the exact match as the only way to the
    // icon.
    std::string page;
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(FaviconReader::databaseURI(file).c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT page_url FROM icon_mapping LIMIT 1", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) page = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(database);
    ASSERT_TRUE(page.starts_with("http://127.0.0.1:")) << page;

    FaviconReader reader{registry};
    auto found = icon(reader, page, "127.0.0.1");
    ASSERT_TRUE(found);
    ASSERT_GE(found->size(), 24u);
    // A PNG whose header says 32 pixels wide.
    EXPECT_EQ(Bytes(found->begin(), found->begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // A PNG has 8 signature bytes, then the first chunk's 4-byte length and 4-byte type, so the
    // width starts at byte 16, highest byte first. The first byte is widened to unsigned before
    // the shift by 24, which could overflow an int.
    std::uint32_t width = (std::uint32_t((*found)[16]) << 24) | ((*found)[17] << 16) | ((*found)[18] << 8) | (*found)[19];
    EXPECT_EQ(width, 32u);
}

TEST(FaviconReaderRow, ARowLargerThanAnIconCanBeIsNotCopied) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &database), SQLITE_OK);
    // zeroblob makes a blob of the given length without a table, so the size limit can be tested
    // on the row alone: 16 bytes pass and 64 MiB give nothing.
    auto small = FaviconReader::run(database, "SELECT zeroblob(16)", {});
    auto huge = FaviconReader::run(database, "SELECT zeroblob(64 * 1024 * 1024)", {});
    sqlite3_close(database);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 16u);
    EXPECT_FALSE(huge);
}

}  // namespace
}  // namespace norvale
