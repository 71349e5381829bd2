/*
 * Checks that a search index holds one entry for each tab of its snapshot, in the same order, with
 * text folded to lower case and without accents. An entry refers to the tab inside the snapshot
 * and doesn't copy it. The index therefore shares ownership of the snapshot, and so does a copy of
 * the index.
 */
#include "Model/SearchIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

const BrowserKind kBrave{"com.brave.Browser", "Brave Browser", "BraveSoftware/Brave-Browser", BrowserKind::Family::chromium,
                         "Brave Browser"};

BrowserTab tab(std::string title, std::string url, std::optional<std::string> profile = std::nullopt) {
    std::optional<Profile> named;
    if (profile) named = Profile{.browser = kBrave.bundleID, .directory = "Default", .name = *profile};
    // Braced initialisers run from left to right, so tabID copies the title before the later move
    // empties it.
    return BrowserTab{.browser = kBrave, .windowID = 1, .tabID = title, .index = 1, .title = std::move(title),
                      .url = std::move(url), .profile = std::move(named)};
}

TEST(SearchIndex, EntriesPointAtTheirTabsInThePublishedSnapshot) {
    auto snapshot = std::make_shared<const TabSnapshot>(TabSnapshot{
        .tabs = {tab("GitHub", "https://github.com/", "Work"), tab("Café", "https://cafe.example/menu", "Home"),
                 tab("Mail", "https://mail.example/", "Work")},
        .version = 7});
    const SearchIndex index(snapshot);
    ASSERT_EQ(index.entries().size(), 3u);
    for (std::size_t position = 0; position < 3; ++position) {
        // Compares addresses, so an index that kept equal copies of the tabs would fail.
        EXPECT_EQ(&index.entries()[position].tab(), &snapshot->tabs[position]);
    }
    EXPECT_EQ(index.version(), 7);
    EXPECT_EQ(index.snapshot(), snapshot);
    EXPECT_EQ(index.entries()[1].title(), "cafe");
    EXPECT_EQ(index.entries()[1].path(), "/menu");
    EXPECT_EQ(index.entries()[2].profile(), "work");
}

TEST(SearchIndex, AnIndexAndItsCopiesOutliveTheStoresSnapshot) {
    auto snapshot = std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = {tab("GitHub", "https://www.github.com/a")}});
    SearchIndex copy;
    {
        const SearchIndex index(snapshot);
        // The first index is destroyed at the end of this block, so the copy needs its own hold on
        // the snapshot.
        copy = index;
    }
    // The store publishes another list and lets go of this one.
    snapshot.reset();
    // Only the copy keeps the tabs alive now; an entry with a plain pointer into an unowned
    // snapshot would dangle here.
    ASSERT_EQ(copy.entries().size(), 1u);
    EXPECT_EQ(copy.entries()[0].tab().title, "GitHub");
    EXPECT_EQ(copy.entries()[0].host(), "github.com");
    EXPECT_EQ(SearchQuery("git").score(copy.entries()[0]), 22.0);
}

// An index without a snapshot and one over a snapshot without tabs must behave the same.
TEST(SearchIndex, AnEmptyIndexHasNoEntries) {
    EXPECT_TRUE(SearchIndex().entries().empty());
    EXPECT_TRUE(SearchIndex(std::make_shared<const TabSnapshot>()).entries().empty());
}

}  // namespace
}  // namespace norvale
