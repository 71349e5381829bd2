/*
 * Checks how a book of Google accounts fills in what a single tab leaves out, the address or the
 * slot, from pairs shown by other tabs. Resolving a list first learns from the whole list and then
 * returns its tabs with their accounts set; resolving one tab just answers from what is already
 * known. What was learned lives in the book and is kept apart by browser and profile, so each test
 * starts with a fresh book.
 */
#include "Tab/GoogleAccountBook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

const BrowserKind chrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium, "Google Chrome"};
const BrowserKind brave{"com.brave.Browser", "Brave", "BraveSoftware/Brave-Browser", BrowserKind::Family::chromium,
                        "Brave Browser"};
// Both profiles belong to Chrome. One test still pairs this one with Brave, so that only the
// browser differs.
const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
const Profile home{"com.google.Chrome", "Default", "Home", std::nullopt};

// The default title holds no address, so a tab built from its URL alone can show at most a slot.
BrowserTab tab(std::string url, std::string title = "Google", std::optional<Profile> profile = work,
               const BrowserKind& browser = chrome) {
    // The counter runs on across calls and tests, so no two tabs share an ID.
    static int next = 0;
    BrowserTab result;
    result.browser = browser;
    result.windowID = 1;
    result.tabID = std::to_string(++next);
    result.title = std::move(title);
    result.url = std::move(url);
    result.profile = std::move(profile);
    return result;
}

GoogleAccount account(std::optional<std::string> address, std::optional<std::int64_t> slot) {
    return {std::move(address), slot};
}

// A Google page with no number in its address counts as slot 0. In the last case "x" after /u/ is
// not a number, so the slot comes from authuser instead.
TEST(GoogleAccountBook, GoogleTabShowingNeitherHalfIsSlotZero) {
    GoogleAccountBook book;
    EXPECT_EQ(book.resolve(tab("https://www.google.com/search?q=x")), account(std::nullopt, 0));
    EXPECT_EQ(book.resolve(tab("https://mail.google.com/mail/u/2/")), account(std::nullopt, 2));
    EXPECT_EQ(book.resolve(tab("https://docs.google.com/u/x/?authuser=3")), account(std::nullopt, 3));
}

// The account set beforehand must be cleared rather than carried over. The /u/1 in the address and
// the address in the title count for nothing on a foreign host, and slot 1 is not recorded. The
// list form still returns the tab itself.
TEST(GoogleAccountBook, TabOffGoogleLosesAnyAccountItCarried) {
    GoogleAccountBook book;
    auto stale = tab("https://example.com/u/1", "ann@example.com");
    stale.googleAccount = account("ann@example.com", 1);
    EXPECT_EQ(book.resolve(stale), std::nullopt);
    auto resolved = book.resolve(std::vector{stale});
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].googleAccount, std::nullopt);
    EXPECT_TRUE(book.knownSlots(chrome, work).empty());
}

// With an address but no slot, the slot stays empty instead of becoming 0, since a guess would tie
// the address to the wrong account. Such a tab adds nothing to the known slots.
TEST(GoogleAccountBook, AddressOnlyTabTakesTheLearnedSlotAndTeachesNothing) {
    GoogleAccountBook book;
    auto addressOnly = tab("https://www.google.com/", "Search - ann@example.com");
    EXPECT_EQ(book.resolve(std::vector{addressOnly})[0].googleAccount, account("ann@example.com", std::nullopt));
    EXPECT_TRUE(book.knownSlots(chrome, work).empty());

    // The pair shown by a later tab of the same list already helps the earlier one.
    auto resolved = book.resolve(std::vector{addressOnly, tab("https://mail.google.com/mail/u/1/", "ann@example.com - Gmail")});
    EXPECT_EQ(resolved[0].googleAccount, account("ann@example.com", 1));
    EXPECT_EQ(resolved[1].googleAccount, account("ann@example.com", 1));
}

// The second list holds only a slot, so bob's address can come from nowhere but the book's memory
// of the first.
TEST(GoogleAccountBook, SlotOnlyTabTakesTheAddressLearnedInAnEarlierRead) {
    GoogleAccountBook book;
    book.resolve(std::vector{tab("https://mail.google.com/mail/u/1/", "Inbox - bob@example.com")});
    auto later = book.resolve(std::vector{tab("https://drive.google.com/drive/u/1/")});
    EXPECT_EQ(later[0].googleAccount, account("bob@example.com", 1));
}

// Both tabs show slot 0. What a tab shows itself outranks the book, so the first keeps ann, but
// the book remembers the last pair, and a later tab with only slot 0 gets bob.
TEST(GoogleAccountBook, LaterTabWinsTheSlotWhileEachTabKeepsItsOwnAddress) {
    GoogleAccountBook book;
    auto resolved = book.resolve(std::vector{tab("https://mail.google.com/mail/u/0/", "ann@example.com"),
                                             tab("https://mail.google.com/mail/u/0/", "bob@example.com")});
    EXPECT_EQ(resolved[0].googleAccount, account("ann@example.com", 0));
    EXPECT_EQ(resolved[1].googleAccount, account("bob@example.com", 0));
    EXPECT_EQ(book.resolve(tab("https://calendar.google.com/calendar/u/0/")), account("bob@example.com", 0));
}

// Address to slot and slot to address are answered separately. After ann moves from 0 to 1, her
// address leads to slot 1, yet slot 0 still leads to ann until another address is seen there.
TEST(GoogleAccountBook, MovedAddressLeavesItsOldSlotPairInPlace) {
    GoogleAccountBook book;
    book.resolve(std::vector{tab("https://mail.google.com/mail/u/0/", "ann@example.com")});
    book.resolve(std::vector{tab("https://mail.google.com/mail/u/1/", "ann@example.com")});
    EXPECT_EQ(book.resolve(tab("https://www.google.com/", "ann@example.com")), account("ann@example.com", 1));
    EXPECT_EQ(book.resolve(tab("https://mail.google.com/mail/u/0/")), account("ann@example.com", 0));
}

TEST(GoogleAccountBook, OtherProfilesAndBrowsersAreUnrelated) {
    GoogleAccountBook book;
    book.resolve(std::vector{tab("https://mail.google.com/mail/u/1/", "ann@example.com")});
    // Each tab differs from the taught one in a single respect: another profile, no profile, or
    // another browser. All show slot 1, but none may pick up ann.
    for (const auto& other : {tab("https://mail.google.com/mail/u/1/", "Gmail", home),
                              tab("https://mail.google.com/mail/u/1/", "Gmail", std::nullopt),
                              tab("https://mail.google.com/mail/u/1/", "Gmail", work, brave)}) {
        EXPECT_EQ(book.resolve(other), account(std::nullopt, 1)) << other.browser.bundleID;
    }
    // The loop has just resolved slot 1 for these two keys, so the empty lists also show that
    // resolving a single tab records nothing.
    EXPECT_TRUE(book.knownSlots(chrome, home).empty());
    EXPECT_TRUE(book.knownSlots(brave, work).empty());
}

// Slots arrive as 3, 1, 2 and 1 for the work profile and come out sorted without the repeat. A
// slot counts even when no address was seen with it. The tab without a profile has its own list,
// where the missing number counts as 0.
TEST(GoogleAccountBook, KnownSlotsAreEverySlotSeenAscending) {
    GoogleAccountBook book;
    book.resolve(std::vector{tab("https://mail.google.com/mail/u/3/"), tab("https://www.youtube.com/", "Home", std::nullopt),
                             tab("https://mail.google.com/mail/u/1/", "ann@example.com"),
                             tab("https://www.google.com/?authuser=2"), tab("https://mail.google.com/mail/u/1/")});
    EXPECT_EQ(book.knownSlots(chrome, work), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(book.knownSlots(chrome, std::nullopt), (std::vector<std::int64_t>{0}));
}

TEST(GoogleAccountBook, PrivateTabsCountLikeAnyOther) {
    GoogleAccountBook book;
    auto privateTab = tab("https://mail.google.com/mail/u/4/", "ann@example.com");
    privateTab.isPrivate = true;
    book.resolve(std::vector{privateTab});
    EXPECT_EQ(book.resolve(tab("https://www.google.com/", "ann@example.com")), account("ann@example.com", 4));
}

}  // namespace
}  // namespace norvale
