// Copies of one page: the key that tells two tabs show the same page, which tabs are marked, which copy
// stays open, and the order the others close in.

#include "Model/TabStore.h"

#include "TabStoreFixture.h"

#include "../Browsers/SourceTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;
using IDs = std::set<std::string, std::less<>>;

const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
const BrowserKind arc{.bundleID = "company.thebrowser.Browser", .name = "Arc", .family = BrowserKind::Family::arc};
const BrowserKind safari{.bundleID = "com.apple.Safari", .name = "Safari", .family = BrowserKind::Family::webkit};

// Chrome's profiles differ in their second value, which goes into the duplicate key. Arc's and
// Safari's leave it empty, so the key falls back to the name, as in "name:Home".
const Profile personal{"com.google.Chrome", "Default", "Personal", std::nullopt};
const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
const Profile home{"company.thebrowser.Browser", "", "Home", std::nullopt};
const Profile space{"company.thebrowser.Browser", "", "Work", std::nullopt};
const Profile safariPersonal{"com.apple.Safari", "", "Personal", std::nullopt};
const Profile safariSchool{"com.apple.Safari", "", "School", std::nullopt};

// With the defaults, two tabs that differ only in their ID are copies of one page, so each case
// names just the fields that matter to it. Designated initializers must follow the order of
// declaration, so moving a field here breaks the calls that set it.
struct TabFields {
    BrowserKind browser = chrome;
    std::string tabID;
    std::string url = "https://a.test/";
    std::optional<Profile> profile;
    std::optional<GoogleAccount> google;
    bool isPrivate = false;
    std::int64_t windowID = 1;
    std::int64_t index = 1;
    bool active = false;
    std::int64_t windowOrder = 1;
};

BrowserTab tab(TabFields fields) {
    return BrowserTab{.browser = fields.browser, .windowID = fields.windowID, .tabID = fields.tabID, .index = fields.index,
                      .title = fields.tabID, .url = fields.url, .isActiveInWindow = fields.active,
                      .windowOrder = fields.windowOrder, .isPrivate = fields.isPrivate, .profile = fields.profile,
                      .googleAccount = fields.google};
}

Strings tabIDs(const std::vector<BrowserTab>& tabs) {
    Strings result;
    for (const auto& entry : tabs) result.push_back(entry.tabID);
    return result;
}

TEST(DuplicateKey, BrowserProfileIdentityGoogleLabelAndTheExactAddress) {
    struct Case {
        BrowserTab tab;
        const char* key;
    };
    // The key joins the bundle ID, the profile, the Google label and the address with bars. A tab
    // without a profile gets "?" in its place. The label is the email if known, otherwise "account
    // 2" for number 2, and an account with neither leaves it empty, just like no account. The
    // address keeps its query and fragment.
    const Case cases[] = {
        {tab({.profile = personal}), "com.google.Chrome|com.google.Chrome|Default||https://a.test/"},
        {tab({.browser = arc, .profile = home}), "company.thebrowser.Browser|company.thebrowser.Browser|name:Home||https://a.test/"},
        {tab({.browser = safari, .profile = safariSchool}), "com.apple.Safari|com.apple.Safari|name:School||https://a.test/"},
        {tab({.browser = safari}), "com.apple.Safari|?||https://a.test/"},
        {tab({.profile = personal, .google = GoogleAccount{"ann@example.com", 1}}),
         "com.google.Chrome|com.google.Chrome|Default|ann@example.com|https://a.test/"},
        {tab({.profile = personal, .google = GoogleAccount{std::nullopt, 2}}),
         "com.google.Chrome|com.google.Chrome|Default|account 2|https://a.test/"},
        {tab({.profile = personal, .google = GoogleAccount{}}), "com.google.Chrome|com.google.Chrome|Default||https://a.test/"},
        {tab({.url = "https://a.test/?q=1#top"}), "com.google.Chrome|?||https://a.test/?q=1#top"},
    };
    for (const auto& entry : cases) EXPECT_EQ(TabStore::duplicateKey(entry.tab), entry.key);
}

TEST(DuplicateIDs, MarksEveryCopyOfAPageInOneBrowserProfileAndGoogleAccount) {
    struct Case {
        const char* what;
        std::vector<BrowserTab> tabs;
        IDs marked;
    };
    // These are full tab ids, with the window second and the tab ID third, so a and b stand for
    // the tabs of those names in windows 1 and 2.
    const std::string a = "com.google.Chrome|1|a|1", b = "com.google.Chrome|2|b|1";
    // Marking covers each tab of a group, including the one that would stay open. Two missing
    // profiles match each other, but a missing one doesn't match a known one. Private tabs are
    // left out even when both are private, and so are tabs with an empty address, although their
    // other fields agree.
    const Case cases[] = {
        {"two windows of one profile", {tab({.tabID = "a", .profile = personal}), tab({.tabID = "b", .profile = personal, .windowID = 2})}, {a, b}},
        {"two tabs without a profile", {tab({.tabID = "a"}), tab({.tabID = "b", .windowID = 2})}, {a, b}},
        {"two Chromium profiles", {tab({.tabID = "a", .profile = personal}), tab({.tabID = "b", .profile = work, .windowID = 2})}, {}},
        {"a profile and none", {tab({.tabID = "a", .profile = personal}), tab({.tabID = "b", .windowID = 2})}, {}},
        {"two Arc spaces", {tab({.browser = arc, .tabID = "a", .profile = home}), tab({.browser = arc, .tabID = "b", .profile = space})}, {}},
        {"two WebKit profiles",
         {tab({.browser = safari, .tabID = "a", .profile = safariPersonal}), tab({.browser = safari, .tabID = "b", .profile = safariSchool})},
         {}},
        {"one Arc space twice",
         {tab({.browser = arc, .tabID = "a", .profile = home}), tab({.browser = arc, .tabID = "b", .profile = home, .windowID = 2})},
         {"company.thebrowser.Browser|1|a|1", "company.thebrowser.Browser|2|b|1"}},
        {"two browsers", {tab({.tabID = "a"}), tab({.browser = safari, .tabID = "b"})}, {}},
        {"two Google accounts",
         {tab({.tabID = "a", .google = GoogleAccount{"ann@example.com", 0}}), tab({.tabID = "b", .google = GoogleAccount{"bob@example.com", 1}, .windowID = 2})},
         {}},
        {"with and without a trailing slash", {tab({.tabID = "a"}), tab({.tabID = "b", .url = "https://a.test", .windowID = 2})}, {}},
        {"a private window beside a normal one", {tab({.tabID = "a"}), tab({.tabID = "b", .isPrivate = true, .windowID = 2})}, {}},
        {"two private windows", {tab({.tabID = "a", .isPrivate = true}), tab({.tabID = "b", .isPrivate = true, .windowID = 2})}, {}},
        {"no address", {tab({.tabID = "a", .url = ""}), tab({.tabID = "b", .url = "", .windowID = 2})}, {}},
    };
    for (const auto& entry : cases) EXPECT_EQ(TabStore::duplicateIDs(entry.tabs), entry.marked) << entry.what;
}

TEST(DuplicateCopies, KeepsTheActiveTabThenTheMostRecentThenTheFrontWindow) {
    struct Case {
        const char* what;
        std::vector<BrowserTab> tabs;
        Strings recents;
        Strings copies;
    };
    // The result holds the copies to close, not the one that stays. Each rule decides only when
    // those before it tie: with both tabs active, b stands ahead of a in the recents, so b stays
    // and a is returned. A noted tab beats one never noted, and a recents key that matches neither
    // copy changes nothing. A lower window order means nearer the front, so order 1 stays and
    // order 2 is returned.
    const Case cases[] = {
        {"the active tab stays", {tab({.tabID = "a", .windowID = 1}), tab({.tabID = "b", .windowID = 2, .active = true})}, {}, {"a"}},
        {"both active: the one used last stays",
         {tab({.tabID = "a", .active = true}), tab({.tabID = "b", .windowID = 2, .active = true})},
         {"com.google.Chrome|b", "com.google.Chrome|a"},
         {"a"}},
        {"neither active: the one used last stays",
         {tab({.tabID = "a"}), tab({.tabID = "b", .windowID = 2})}, {"com.google.Chrome|x", "com.google.Chrome|b"}, {"a"}},
        {"one used, one never", {tab({.tabID = "a"}), tab({.tabID = "b", .windowID = 2})}, {"com.google.Chrome|a"}, {"b"}},
        {"never used: the front window's stays",
         {tab({.tabID = "a", .windowID = 1, .windowOrder = 2}), tab({.tabID = "b", .windowID = 2, .windowOrder = 1})}, {}, {"a"}},
        {"a full tie: the earlier tab stays",
         {tab({.tabID = "a", .index = 1}), tab({.tabID = "b", .index = 4})}, {}, {"b"}},
        {"three copies keep the active one",
         {tab({.tabID = "a", .index = 1}), tab({.tabID = "b", .index = 2, .active = true}), tab({.tabID = "c", .index = 3})}, {}, {"a", "c"}},
        {"a page open once", {tab({.tabID = "a"}), tab({.tabID = "b", .url = "https://b.test/"})}, {}, {}},
    };
    for (const auto& entry : cases) EXPECT_EQ(tabIDs(TabStore::copies(entry.tabs, entry.recents)), entry.copies) << entry.what;
}

TEST(DuplicateClosingOrder, LastTabOfTheLargestWindowFirst) {
    // "Largest" means the highest window number, not the most tabs: window 3 with its single tab
    // comes before window 1 with three. Within window 1 the indexes run 7, 5, 2, so closing one
    // tab doesn't shift the position of those still waiting.
    auto ordered = TabStore::closingOrder({tab({.tabID = "w1 #2", .windowID = 1, .index = 2}),
                                           tab({.tabID = "w3 #1", .windowID = 3, .index = 1}),
                                           tab({.tabID = "w1 #7", .windowID = 1, .index = 7}),
                                           tab({.tabID = "w1 #5", .windowID = 1, .index = 5})});
    EXPECT_EQ(tabIDs(ordered), (Strings{"w3 #1", "w1 #7", "w1 #5", "w1 #2"}));
}

// A stand-in that can close tabs and closes all but the ones it is told to refuse; a tab it closes
// leaves its listing.
class ClosingSource : public testing::ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;

    // The base source reports no capabilities, and the store then offers none of its copies for
    // closing. Without this override close() would not be reached through closeDuplicates().
    Capabilities capabilities() const override { return Capabilities::closeTab; }
    Task<Result<void>> close(BrowserTab tab) override {
        // Noted before the refusal check, so the list shows every request in order, whether or not
        // the tab went away.
        asked.push_back(tab.tabID);
        if (refusing.contains(tab.tabID))
            co_return std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -10000, .message = "kept open"}));
        // The listing must hold tabs rather than a failure at this point, because it is
        // dereferenced without a check.
        auto& tabs = *listing;
        // Matching on the full id leaves other tabs with the same address in place. The next
        // reading returns the shortened listing, as a real browser would after a close.
        std::erase_if(tabs, [&](const BrowserTab& listed) { return listed.id() == tab.id(); });
        co_return Result<void>{};
    }

    // Holds plain tab IDs, not the longer ids that id() returns. A test fills it before the
    // closing starts.
    std::set<std::string> refusing;
    Strings asked;
};

class DuplicatesInTheStore : public testing::TabStoreFixture {
protected:
    // The fixture's factory calls this whenever the store builds a source. The fixture keeps the
    // result only as a ScriptedSource, so the closing kind is also stored here under its bundle
    // ID; a source built later for the same browser replaces the earlier entry.
    std::shared_ptr<testing::ScriptedSource> makeScripted(const BrowserKind& kind) override {
        if (!closing) return TabStoreFixture::makeScripted(kind);
        auto source = std::make_shared<ClosingSource>(kind);
        closers[kind.bundleID] = source;
        return source;
    }

    // Runs the closing of the copies to its end.
    void closeDuplicates() { sourcetest::finish(loop, store.closeDuplicates()); }

    // Read only at the moment a source is built, so a test sets it before the store builds its
    // first one. Changing it later leaves existing sources as they are.
    bool closing = false;
    // Shares the same objects with the fixture's own map, but with the type that gives access to
    // `refusing` and `asked`.
    std::map<std::string, std::shared_ptr<ClosingSource>> closers;
};

TEST_F(DuplicatesInTheStore, ACopyTheBrowserRefusedToCloseIsNotOfferedForReopening) {
    closing = true;
    run("com.google.Chrome", "Chrome");
    // Called for its effect, not its result: it makes the store build the source. Without it the
    // lookup on the next line would find no entry and throw.
    store.runningSources();
    // This local name hides the browser constant above, so chrome.tab() below is the source's own
    // helper, which puts the tab in window 1 at index 1.
    auto& chrome = *closers.at("com.google.Chrome");
    auto kept = chrome.tab("kept", "https://a.test/");
    // Being active decides which copy stays: this one in window 1 and "also kept" in window 2. The
    // other tab of each pair becomes the copy to close.
    kept.isActiveInWindow = true;
    auto closes = chrome.tab("closes", "https://a.test/");
    closes.index = 2;
    auto alsoKept = chrome.tab("also kept", "https://b.test/");
    alsoKept.isActiveInWindow = true;
    alsoKept.windowID = 2;
    auto refused = chrome.tab("refused", "https://b.test/");
    refused.windowID = 2;
    refused.index = 2;
    // The vector takes copies of the tabs, so their fields have to be set before this line; later
    // changes to the locals would not reach the listing.
    chrome.listing = std::vector{kept, closes, alsoKept, refused};
    chrome.refusing = {"refused"};
    refresh();
    // Four tabs are marked, but only one copy of each page is up for closing, which makes two.
    ASSERT_EQ(store.duplicates().size(), 2u);

    closeDuplicates();

    // Both copies were asked to close, the larger window first; only the one that closed can come back.
    EXPECT_EQ(chrome.asked, (Strings{"refused", "closes"}));
    Strings reopenable;
    for (const auto& entry : closedTabs.entries()) reopenable.push_back(entry.url);
    EXPECT_EQ(reopenable, (Strings{"https://a.test/"}));
    // The test doesn't refresh after closing, so closeDuplicates() itself has to bring the store's
    // list up to date. The refused tab is still listed because the browser still has it.
    EXPECT_EQ(titles(store.tabs()), (Strings{"kept", "also kept", "refused"}));
    // The b.test page is still open twice, so both its tabs stay marked, while "kept" is now the
    // sole tab of its page and loses its mark.
    EXPECT_EQ(store.duplicateIDs(), (IDs{alsoKept.id(), refused.id()}));
}

TEST_F(DuplicatesInTheStore, FollowEveryNewListAndCopiesABrowserCantCloseAreMarkedButLeftOpen) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");  // a stand-in that can't close a tab
    auto first = chrome.tab("first", "https://a.test/");
    auto second = chrome.tab("second", "https://a.test/");
    // The helper puts every tab in window 1, so the second copy is moved to a window of its own.
    second.windowID = 2;
    chrome.listing = std::vector{first, second, chrome.tab("other", "https://b.test/")};
    refresh();
    EXPECT_EQ(store.duplicateIDs(), (IDs{first.id(), second.id()}));
    // The marks and the closing list part ways here: both copies are marked above, but a source
    // without the closeTab capability contributes nothing to close.
    EXPECT_TRUE(store.duplicates().empty());

    // The refresh above has already been counted, so the check compares against this number
    // instead of a fixed total.
    int reads = chrome.reads;
    closeDuplicates();
    EXPECT_EQ(chrome.reads, reads + 1) << "with nothing to close the browsers are still read once";

    // With one copy gone the remaining tab is no longer a duplicate. The marks have to be worked
    // out afresh from each reading, or "first" would keep its old one.
    chrome.listing = std::vector{first};
    refresh();
    EXPECT_TRUE(store.duplicateIDs().empty());
}

}  // namespace
}  // namespace norvale
