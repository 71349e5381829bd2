/*
 * Checks the rules that read a Google account from a tab's host, title and address, and the
 * rewriting that points an address at another slot. An account has two optional halves, an email
 * address and a slot number, and the first tests cover its label, equality and hash. The
 * table-driven suites then cover each reader in turn. A last round trip ties rewriting to reading,
 * since both must agree on where the slot stands.
 */
#include "Tab/GoogleAccount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace norvale {
namespace {

struct LabelCase {
    GoogleAccount account;
    const char* label;
};

class GoogleAccountLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(GoogleAccountLabel, PrefersTheAddressThenTheSlot) {
    EXPECT_EQ(GetParam().account.label(), GetParam().label);
}

// Slot 0 is a real slot and gets a label, so a present number must not be confused with a missing
// one. Only an account with neither half has an empty label.
INSTANTIATE_TEST_SUITE_P(Cases, GoogleAccountLabel,
                         testing::Values(LabelCase{{"ann@example.com", 2}, "ann@example.com"},
                                         LabelCase{{"ann@example.com", std::nullopt}, "ann@example.com"},
                                         LabelCase{{std::nullopt, 0}, "account 0"},
                                         LabelCase{{std::nullopt, 12}, "account 12"},
                                         LabelCase{{std::nullopt, std::nullopt}, ""}));

// An empty address is a value of its own, distinct from a missing one. The set proves the same for
// hashing: four go in and the repeated slotOnly is dropped, which leaves three.
TEST(GoogleAccount, AbsentEqualsOnlyAbsent) {
    GoogleAccount slotOnly{std::nullopt, 0};
    GoogleAccount both{"ann@example.com", 0};
    GoogleAccount emptyAddress{"", 0};
    EXPECT_EQ(slotOnly, (GoogleAccount{std::nullopt, 0}));
    EXPECT_NE(slotOnly, both);
    EXPECT_NE(slotOnly, emptyAddress);
    std::unordered_set<GoogleAccount> accounts{slotOnly, both, emptyAddress, slotOnly};
    EXPECT_EQ(accounts.size(), 3u);
}


struct HostCase {
    const char* host;
    bool isGoogle;
};

class GoogleAccountHost : public testing::TestWithParam<HostCase> {};

TEST_P(GoogleAccountHost, AcceptsTheTwoDomainsAndTheirSubdomainsInAnyCase) {
    EXPECT_EQ(GoogleAccount::isGoogleHost(GetParam().host), GetParam().isGoogle) << GetParam().host;
}

// A match needs the whole domain at the end of the host, on a dot boundary: "notgoogle.com" merely
// ends in the same letters, and "google.com" at the front of a longer host does not count. Country
// domains such as "google.de" are outside the rule.
INSTANTIATE_TEST_SUITE_P(Cases, GoogleAccountHost,
                         testing::Values(HostCase{"google.com", true}, HostCase{"youtube.com", true},
                                         HostCase{"mail.google.com", true}, HostCase{"a.b.c.google.com", true},
                                         HostCase{"MAIL.Google.COM", true}, HostCase{"m.YouTube.com", true},
                                         HostCase{"notgoogle.com", false}, HostCase{"google.com.evil.net", false},
                                         HostCase{"google.de", false}, HostCase{"google", false},
                                         HostCase{"", false}));

// An empty optional means that no address is expected, which differs from expecting empty text.
struct TitleCase {
    const char* title;
    std::optional<std::string> address;
};

class GoogleAccountTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(GoogleAccountTitle, TakesTheLeftmostAddressLowerCased) {
    EXPECT_EQ(GoogleAccount::addressInTitle(GetParam().title), GetParam().address) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoogleAccountTitle,
    testing::Values(TitleCase{"Inbox (3) - Ann.Lee@Example.com - Gmail", "ann.lee@example.com"},
                    TitleCase{"a@b.co and c@d.org", "a@b.co"},
                    TitleCase{"x+tag_1%@mail.sub.example.org – Calendar", "x+tag_1%@mail.sub.example.org"},
                    TitleCase{"write to ann@localhost", std::nullopt}, TitleCase{"Google Drive", std::nullopt},
                    TitleCase{"", std::nullopt}, TitleCase{"é@ünï.com ann@b.io", "ann@b.io"}));

struct SlotCase {
    const char* url;
    std::optional<std::int64_t> slot;
};

class GoogleAccountSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(GoogleAccountSlot, ReadsTheFirstUSegmentThenTheFirstAuthuser) {
    EXPECT_EQ(GoogleAccount::slotInUrl(GetParam().url), GetParam().slot) << GetParam().url;
}

// The first segment "u" settles the path: in /u/x/u/5 the "x" is no number and the later 5 is not
// tried. Only then is the query read, and there too the first authuser decides, even when it is
// empty or not a number. Empty segments are skipped, so //u//3 gives 3, while "U" and "AuthUser"
// do not match. One sign is allowed, and a value just above INT64_MAX gives nothing rather than
// wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoogleAccountSlot,
    testing::Values(SlotCase{"https://mail.google.com/mail/u/2/#inbox", 2},
                    SlotCase{"https://mail.google.com//mail//u//3", 3},
                    SlotCase{"https://docs.google.com/u/x/doc?authuser=4", 4},
                    SlotCase{"https://docs.google.com/u?authuser=4", 4},
                    SlotCase{"https://docs.google.com/a/u/1/u/5", 1},
                    SlotCase{"https://docs.google.com/u/x/u/5", std::nullopt},
                    SlotCase{"https://docs.google.com/U/5", std::nullopt},
                    SlotCase{"https://www.google.com/search?q=x", std::nullopt},
                    SlotCase{"https://www.google.com/?authuser=1&authuser=2", 1},
                    SlotCase{"https://www.google.com/?authuser=x&authuser=2", std::nullopt},
                    SlotCase{"https://www.google.com/?authuser=&authuser=2", std::nullopt},
                    SlotCase{"https://www.google.com/?authuser&authuser=2", std::nullopt},
                    SlotCase{"https://www.google.com/?AuthUser=2", std::nullopt},
                    SlotCase{"https://mail.google.com/mail/u/-1", -1},
                    SlotCase{"https://mail.google.com/mail/u/+7", 7},
                    SlotCase{"https://mail.google.com/mail/u/+-7", std::nullopt},
                    SlotCase{"https://mail.google.com/mail/u/1x", std::nullopt},
                    SlotCase{"https://mail.google.com/mail/u/9223372036854775807", INT64_MAX},
                    SlotCase{"https://mail.google.com/mail/u/9223372036854775808", std::nullopt},
                    SlotCase{"https://www.google.com/?authuser=99999999999999999999", std::nullopt},
                    SlotCase{"not a url", std::nullopt}));

// The expected text is the whole address, so a case also fails if a part that should stay, such as
// the fragment, is disturbed.
struct RewriteCase {
    const char* url;
    std::int64_t slot;
    const char* rewritten;
};

class GoogleAccountRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(GoogleAccountRewrite, MovesTheNumberAfterUElseReplacesAuthuser) {
    EXPECT_EQ(GoogleAccount::rewrite(GetParam().url, GetParam().slot), GetParam().rewritten) << GetParam().url;
}

// A number after the first "u" is replaced in place, with later segments and doubled slashes kept.
// Otherwise each authuser is removed and one is added at the end of the query:
// "authuser=0&q=a&authuser=1" with slot 2 becomes "q=a&authuser=2". It goes before the fragment,
// and a query is started where there was none. The last address has "mail" where a port belongs,
// and it comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoogleAccountRewrite,
    testing::Values(
        RewriteCase{"https://mail.google.com/mail/u/0/?tab=rm#inbox", 3, "https://mail.google.com/mail/u/3/?tab=rm#inbox"},
        RewriteCase{"https://mail.google.com/mail/u/0/u/1", 2, "https://mail.google.com/mail/u/2/u/1"},
        RewriteCase{"https://www.google.com/search?authuser=0&q=a&authuser=1", 2,
                    "https://www.google.com/search?q=a&authuser=2"},
        RewriteCase{"https://www.youtube.com/watch?v=abc#t=4", 1, "https://www.youtube.com/watch?v=abc&authuser=1#t=4"},
        RewriteCase{"https://drive.google.com/", 1, "https://drive.google.com/?authuser=1"},
        RewriteCase{"https://docs.google.com/u/x?authuser=0", 5, "https://docs.google.com/u/x?authuser=5"},
        RewriteCase{"https://docs.google.com/u/", 5, "https://docs.google.com/u/?authuser=5"},
        RewriteCase{"https://mail.google.com/mail/u//3/", 5, "https://mail.google.com/mail/u//5/"},
        RewriteCase{"https://mail.google.com//mail//u//3", 0, "https://mail.google.com//mail//u//0"},
        RewriteCase{"https://mail.google.com:mail/u/0", 1, "https://mail.google.com:mail/u/0"}));

// None of the addresses starts at slot 4, so one that came back unchanged would fail. They cover a
// number in the path, an existing authuser, no slot at all, and empty segments after "u". In
// /u//x/ both sides must skip the empty segment, find no number in "x" and turn to the query.
TEST(GoogleAccount, RewrittenAddressReadsBackTheNewSlot) {
    for (const char* url : {"https://mail.google.com/mail/u/0/", "https://calendar.google.com/calendar/r?authuser=0",
                            "https://www.youtube.com/", "https://mail.google.com/mail/u//3/",
                            "https://docs.google.com/u//x/?authuser=3"}) {
        EXPECT_EQ(GoogleAccount::slotInUrl(GoogleAccount::rewrite(url, 4)), 4) << url;
    }
}

}  // namespace
}  // namespace norvale
