#include "Browsers/Favicons.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace norvale {
namespace {

using Bytes = Favicons::Bytes;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Bytes that begin with "IMG" decode to an image named after the rest; anything else is no image.
std::optional<Image> decodeForTest(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!text.starts_with("IMG")) return std::nullopt;
    // The rest of the text becomes the name, so "IMGstored" gives an image called "stored" and a
    // test can tell a database icon from a fetched one.
    return Image{.width = 1, .height = 1, .argb = {0xFF000000}, .name = text.substr(3)};
}

class FaviconsTest : public sim::DesktopFixture {
protected:
    FaviconsTest()
        : favicons(decodeForTest, [this](std::string host) { return answer(std::move(host)); },
                   std::make_unique<FaviconReader>(registry)) {}

    // Stands in for the network. The host is taken by value so that the coroutine's frame owns it,
    // and it is recorded before the lookup, so a request for an unknown host counts too.
    Task<std::optional<Bytes>> answer(std::string host) {
        requests.push_back(host);
        auto found = site.find(host);
        co_return found == site.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }

    // A tab of Chrome's first profile.
    BrowserTab tab(std::string url, bool isPrivate = false, std::string bundleID = "com.google.Chrome") {
        // The bundle identifier has to be one the registry knows, since the result is dereferenced
        // unchecked.
        return BrowserTab{.browser = *registry.kind(bundleID),
                          .url = std::move(url),
                          .isPrivate = isPrivate,
                          .profile = Profile{.browser = bundleID, .directory = "Default", .name = "Person 1"}};
    }

    // May be called more than once, as the tables are created only if absent. Each page is mapped
    // to icon 1, so pages stored in one test share their bitmaps. Both arguments become part of
    // the SQL text and must not contain a single quote.
    void storeInChrome(const std::string& page, const std::string& data) {
        auto folder = home / "Library/Application Support/Google/Chrome/Default";
        std::filesystem::create_directories(folder);
        sqlite3* database = nullptr;
        sqlite3_open((folder / "Favicons").c_str(), &database);
        sqlite3_exec(database,
                     "CREATE TABLE IF NOT EXISTS icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER);"
                     "CREATE TABLE IF NOT EXISTS favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,image_data BLOB,"
                     "width INTEGER DEFAULT 0)",
                     nullptr, nullptr, nullptr);
        std::string sql = "INSERT INTO icon_mapping(page_url, icon_id) VALUES('" + page +
                          "', 1); INSERT INTO favicon_bitmaps(icon_id, width, image_data) VALUES(1, 32, CAST('" + data +
                          "' AS BLOB))";
        sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(database);
    }

    std::string imageName(const std::string& host) {
        const auto& image = favicons.cell(host).image.peek();
        return image ? image->name : std::string("none");
    }

    std::map<std::string, Bytes> site;
    std::vector<std::string> requests;
    BrowserRegistry registry;
    // Declared last, because its constructor uses the registry. It is also destroyed first, so the
    // recorded requests and the site outlive the lookups that touch them.
    Favicons favicons;
};

TEST_F(FaviconsTest, AStoredIconFillsTheCellWithoutGoingOnline) {
    storeInChrome("https://www.docs.test/page", "IMGstored");
    bool told = false;
    Tracking watching = track([&] { favicons.cell("docs.test").image.get(); }, [&] { told = true; });
    favicons.load(tab("https://www.docs.test/page"), true);
    loop.runUntilIdle();
    EXPECT_EQ(imageName("docs.test"), "stored");
    EXPECT_TRUE(told);
    EXPECT_TRUE(requests.empty());
}

TEST_F(FaviconsTest, HostsWithAndWithoutWwwShareOneLookup) {
    site["docs.test"] = bytesOf("IMGfetched");
    favicons.load(tab("https://www.docs.test/a"), true);
    // This load starts before the loop has run the first one, so it has to join a lookup in
    // progress. The third comes after the result is in and must use that.
    favicons.load(tab("https://docs.test/b"), true);
    loop.runUntilIdle();
    favicons.load(tab("https://docs.test/c"), true);
    loop.runUntilIdle();
    EXPECT_EQ(requests, (std::vector<std::string>{"docs.test"}));
    EXPECT_EQ(imageName("docs.test"), "fetched");
}

TEST_F(FaviconsTest, APreloadedHostThatNoDatabaseHasIsFetchedOnceWhenARowAsks) {
    site["docs.test"] = bytesOf("IMGfetched");
    favicons.preload({tab("https://docs.test/a"), tab("https://docs.test/b")});
    loop.runUntilIdle();
    // The preload found nothing in the databases and still made no request. It must not record the
    // host as settled either, or the load below would never fetch.
    EXPECT_TRUE(requests.empty());
    favicons.load(tab("https://docs.test/a"), true);
    loop.runUntilIdle();
    favicons.load(tab("https://docs.test/a"), true);
    loop.runUntilIdle();
    EXPECT_EQ(requests, (std::vector<std::string>{"docs.test"}));
    EXPECT_EQ(imageName("docs.test"), "fetched");
}

TEST_F(FaviconsTest, AHostWithAnIconIsNotFetched) {
    storeInChrome("https://docs.test/", "IMGstored");
    favicons.preload({tab("https://docs.test/")});
    loop.runUntilIdle();
    favicons.load(tab("https://docs.test/"), true);
    loop.runUntilIdle();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(imageName("docs.test"), "stored");
}

TEST_F(FaviconsTest, BytesThatAreNoImageEndTheLookup) {
    // The database does hold bytes for this page, and that ends the search although they don't
    // decode. The site has a good icon ready, so an empty request list shows it was never asked,
    // even on the second load.
    storeInChrome("https://docs.test/", "not an image");
    site["docs.test"] = bytesOf("IMGfetched");
    favicons.load(tab("https://docs.test/"), true);
    loop.runUntilIdle();
    favicons.load(tab("https://docs.test/"), true);
    loop.runUntilIdle();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(imageName("docs.test"), "none");

    // A server may answer with an error page instead of an icon; such bytes leave the cell empty.
    site["page.test"] = bytesOf("<html>");
    favicons.load(tab("https://page.test/"), true);
    loop.runUntilIdle();
    EXPECT_EQ(imageName("page.test"), "none");
}

TEST_F(FaviconsTest, OnlyPublicWebPagesAreFetched) {
    struct Case {
        BrowserTab tab;
        std::string host;
        bool fetched;
    };
    // The private tab and the Tor Browser tab have ordinary https addresses, so only the kind of
    // tab can rule them out. The last case shows that the host is requested in its ASCII form,
    // "xn--fchpo-bsa.mari.com", and that a space in the path doesn't prevent the fetch.
    std::vector<Case> cases{
        {tab("https://public.test/"), "public.test", true},
        {tab("http://plain.test/"), "plain.test", true},
        {tab("https://secret.test/", true), "secret.test", false},
        {tab("https://onion.test/", false, "org.torproject.torbrowser"), "onion.test", false},
        {tab("mailto:alice@example.com"), "mailto:alice@example.com", false},
        {tab("file:///Users/me/page.html"), "file:///Users/me/page.html", false},
        {tab("ftp://files.test/"), "files.test", false},
        {tab("https://féchpo.mari.com/a b"), "xn--fchpo-bsa.mari.com", true},
    };
    for (const auto& c : cases) {
        // The record is shared by all cases, so it is emptied before each one.
        requests.clear();
        favicons.load(c.tab, true);
        loop.runUntilIdle();
        EXPECT_EQ(!requests.empty(), c.fetched) << c.tab.url;
        if (c.fetched) {
            EXPECT_EQ(requests, std::vector<std::string>{c.host}) << c.tab.url;
        }
        // The decision function must agree with what the load really did.
        EXPECT_EQ(Favicons::mayFetch(c.tab), c.fetched) << c.tab.url;
    }
}

TEST_F(FaviconsTest, AnEmptyAddressStartsNothing) {
    favicons.load(tab(""), true);
    favicons.preload({tab("")});
    loop.runUntilIdle();
    EXPECT_TRUE(requests.empty());
}

TEST_F(FaviconsTest, AHostlessAddressIsStillLookedUpByItsPage) {
    // There is no host to search by, so only the exact page can match, and the whole address
    // serves as the cell's key.
    storeInChrome("about:blank", "IMGblank");
    favicons.load(tab("about:blank"), true);
    loop.runUntilIdle();
    EXPECT_EQ(imageName("about:blank"), "blank");
    EXPECT_TRUE(requests.empty());
}

TEST(FaviconsDecisions, TheIconAddressIsBuiltFromAPlainHostOnly) {
    struct Case {
        std::string host;
        std::optional<std::string> address;
    };
    // Only a bare ASCII host gives an address. A port, a user name, a path, a query or a space
    // would change what the URL points to or break it, and a non-ASCII name has to arrive already
    // converted, as "xn--bcher-kva.test" does.
    std::vector<Case> cases{
        {"docs.test", "https://docs.test/favicon.ico"},
        {"xn--bcher-kva.test", "https://xn--bcher-kva.test/favicon.ico"},
        {"127.0.0.1", "https://127.0.0.1/favicon.ico"},
        {"", std::nullopt},
        {"mailto:alice@example.com", std::nullopt},
        {"alice@example.com", std::nullopt},
        {"example.com:8443", std::nullopt},
        {"example.com/path", std::nullopt},
        {"example.com?x", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"bücher.test", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Favicons::iconAddress(c.host), c.address) << c.host;
}

TEST(FaviconsDecisions, ThePreferredDatabaseIsTheTabsOwnProfiles) {
    BrowserTab tab{.browser = *BrowserRegistry::shared().kind("com.google.Chrome"),
                   .profile = Profile{.directory = "Profile 2"}};
    EXPECT_EQ(Favicons::preferredDatabase(tab, "/S"), "/S/Google/Chrome/Profile 2/Favicons");
    tab.profile.reset();
    EXPECT_EQ(Favicons::preferredDatabase(tab, "/S"), std::nullopt);
    // Safari gets no path even though a profile is set, so the browser matters as well as the
    // profile.
    BrowserTab safari{.browser = *BrowserRegistry::shared().kind("com.apple.Safari"), .profile = Profile{.directory = "x"}};
    EXPECT_EQ(Favicons::preferredDatabase(safari, "/S"), std::nullopt);
}

TEST(FaviconsDecisions, AHostlessKeyIsNeverFetched) {
    TestLoop loop;
    auto result = share(Favicons::fetch("mailto:alice@example.com"));
    loop.runUntilIdle();
    ASSERT_TRUE(result.isResolved());
    EXPECT_FALSE(result.value());
}

}  // namespace
}  // namespace norvale
