/*
 * Pins the texts a browser tab derives from its fields and address: its identity, the key that
 * recognises it across reads, its host and its normalized address. The host is reached in two
 * ways, by a shortcut that may decline and by a full URL parse, and random input holds the two to
 * the same answer. Table-driven suites run one body over many cases, while a helper fills in the
 * tab fields that a case does not vary. Equality and hashing are checked together through a set.
 */
#include "Tab/BrowserTab.h"

#include "Foundation/Url.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string_view>
#include <unordered_set>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

// The family picks the rule that recentKey() follows: the tab ID for chromium, the window and
// address for webkit.
const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};
const BrowserKind kSafari{"com.apple.Safari", "Safari", std::nullopt, Family::webkit, std::nullopt};
const BrowserKind kFirefox{"org.mozilla.firefox", "Firefox", "Firefox", Family::firefox, "Mozilla Firefox"};

BrowserTab tab(const BrowserKind& browser, std::int64_t windowID, std::string tabID, std::int64_t index,
               std::string url) {
    return BrowserTab{.browser = browser,
                      .windowID = windowID,
                      .tabID = std::move(tabID),
                      .index = index,
                      .title = "Title",
                      .url = std::move(url),
                      .isActiveInWindow = false,
                      .windowOrder = 1,
                      .isPrivate = false,
                      .profile = std::nullopt,
                      .googleAccount = std::nullopt,
                      .windowName = std::nullopt};
}

// A tab that changes position gets a new identity, while its address plays no part. A negative
// window number keeps its sign, and a tab ID may hold a dash because the parts are split by a bar.
TEST(BrowserTab, IdentityJoinsBrowserWindowTabAndPosition) {
    EXPECT_EQ(tab(kChrome, 1815, "42", 3, "https://a.example/").id(), "com.google.Chrome|1815|42|3");
    EXPECT_EQ(tab(kFirefox, -7, "1000-2", 1, "").id(), "org.mozilla.firefox|-7|1000-2|1");
}

// With sameKey false a case demands that the key change, so a key that is too coarse fails just as
// one that is too fine does.
struct RecentKeyCase {
    const char* what;
    BrowserTab before;
    BrowserTab after;
    bool sameKey;
};

class BrowserTabRecentKey : public testing::TestWithParam<RecentKeyCase> {};

TEST_P(BrowserTabRecentKey, StaysStableAcrossReadsAsTheFamilyAllows) {
    const auto& row = GetParam();
    EXPECT_EQ(row.before.recentKey() == row.after.recentKey(), row.sameKey) << row.what;
}

// Chromium keeps its key when tab 42 goes from window 1, position 1 to window 2, position 4, but
// not when the ID becomes 43. Webkit is the reverse: ID 7 turning into 8 in the same window leaves
// the key alone, while a new address or window changes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserTabRecentKey,
    testing::Values(
        RecentKeyCase{"chromium tab navigates", tab(kChrome, 1, "42", 1, "https://a.example/"),
                      tab(kChrome, 1, "42", 1, "https://b.example/"), true},
        RecentKeyCase{"chromium tab moves to another window", tab(kChrome, 1, "42", 1, "https://a.example/"),
                      tab(kChrome, 2, "42", 4, "https://a.example/"), true},
        RecentKeyCase{"chromium tab id changes", tab(kChrome, 1, "42", 1, "https://a.example/"),
                      tab(kChrome, 1, "43", 1, "https://a.example/"), false},
        RecentKeyCase{"webkit tab id changes", tab(kSafari, 1, "7", 1, "https://a.example/"),
                      tab(kSafari, 1, "8", 2, "https://a.example/"), true},
        RecentKeyCase{"webkit tab navigates", tab(kSafari, 1, "7", 1, "https://a.example/"),
                      tab(kSafari, 1, "7", 1, "https://b.example/"), false},
        RecentKeyCase{"webkit tab in another window", tab(kSafari, 1, "7", 1, "https://a.example/"),
                      tab(kSafari, 2, "7", 1, "https://a.example/"), false}));

// The cases above compare keys only with each other, so the exact text is fixed here.
TEST(BrowserTab, RecentKeyText) {
    EXPECT_EQ(tab(kChrome, 1, "42", 1, "https://a.example/").recentKey(), "com.google.Chrome|42");
    EXPECT_EQ(tab(kSafari, 3, "7", 1, "https://a.example/").recentKey(), "com.apple.Safari|3|https://a.example/");
}


// The host the URL parse gives, by the tab's rule, with no shortcut.
std::string parsedHost(const std::string& url) {
    // Text that does not parse, or that parses without a host, comes back whole, so "about:blank"
    // stands as its own host.
    const auto parsed = Url::parse(url);
    if (!parsed) return url;
    const auto host = parsed->host();
    if (!host) return url;
    return host->starts_with("www.") ? host->substr(4) : *host;
}

TEST(BrowserTab, PlainHostTakesTheAddressesMostTabsHave) {
    // A port, upper case letters, a query, a fragment and well-formed percent escapes must not
    // make the shortcut decline. The random test below cannot notice a needless decline, because
    // it skips empty results.
    for (const std::string_view url : {"https://www.github.com/norvale/app/pull/12?tab=files#diff-3",
                                       "http://localhost:3000/render?debug=1", "HTTPS://Docs.Example.COM",
                                       "https://mail.google.com/mail/u/0/#inbox", "https://a.example/%E6%97%A5"}) {
        EXPECT_TRUE(BrowserTab::plainHost(url).has_value()) << url;
    }
    // Declining is a valid outcome, not an error: about:blank has no host, and the other forms,
    // such as a user part, a space or a second #, are left to the full parse.
    for (const std::string_view url : {"about:blank", "file:///Users/me/a.txt", "https://user@host.example/",
                                       "https://[::1]:8080/", "https://a b.example/", "https://例え.jp/",
                                       "https://a.example/%zz", "https://a.example/#a#b"}) {
        EXPECT_FALSE(BrowserTab::plainHost(url).has_value()) << url;
    }
}

// Whatever text it takes, the shortcut gives the host the parse gives.
TEST(BrowserTab, PlainHostAgreesWithTheUrlParse) {
    static constexpr std::array<std::string_view, 34> pieces{
        "https://", "http://", "ftp://", "a+b-c.d://", "1x://", "www.", "github", ".com", "-", ":",
        "8080", "123456", "/", "?", "#", "&", "=", "%41", "%4", "%", "@", "[", "]", " ", "\\",
        "^", "|", "'()*+,;", "~_.", "A", "Z9", "\t", "\"", "{"};
    // The fixed seed makes a failure repeatable with the same standard library. The engine's
    // numbers are set by the C++ standard, but the way a distribution maps them is not.
    std::mt19937 random(20261226);
    for (int round = 0; round < 100000; ++round) {
        std::string url;
        const int count = std::uniform_int_distribution<int>(1, 9)(random);
        for (int index = 0; index < count; ++index) {
            url += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        if (const auto plain = BrowserTab::plainHost(url)) {
            ASSERT_EQ(std::string(*plain), parsedHost(url)) << url;
        }
        // Unlike the shortcut, hostOf() must answer for each text, also where plainHost()
        // declined. ASSERT stops at the first mismatch, so one fault does not print thousands of
        // failures.
        ASSERT_EQ(BrowserTab::hostOf(url), parsedHost(url)) << url;
    }
}

struct AddressCase {
    const char* input;
    const char* expected;
};

class BrowserTabHost : public testing::TestWithParam<AddressCase> {};

TEST_P(BrowserTabHost, DropsOnlyALeadingLowerCaseWww) {
    EXPECT_EQ(tab(kSafari, 1, "1", 1, GetParam().input).host(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserTabHost,
                         testing::Values(AddressCase{"https://www.example.com/path?q=1", "example.com"},
                                         AddressCase{"https://WWW.example.com/", "WWW.example.com"},
                                         AddressCase{"https://www.www.example.com/", "www.example.com"},
                                         AddressCase{"https://wwwexample.com/", "wwwexample.com"},
                                         AddressCase{"https://docs.example.com:8443/a", "docs.example.com"},
                                         AddressCase{"https://ex%41mple.com/", "ex%41mple.com"},
                                         AddressCase{"about:blank", "about:blank"},
                                         AddressCase{"not a url", "not a url"},
                                         AddressCase{"https://www.féchpo.mari.com/x", "xn--fchpo-bsa.mari.com"},
                                         AddressCase{"https://github.com/csfé", "github.com"},
                                         AddressCase{"https://a.test/search?q=a b", "a.test"},
                                         AddressCase{"http://[::1/", "http://[::1/"},
                                         AddressCase{"", ""}));

class BrowserTabNormalize : public testing::TestWithParam<AddressCase> {};

TEST_P(BrowserTabNormalize, DropsQueryFragmentAndOneTrailingSlash) {
    EXPECT_EQ(BrowserTab::normalize(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserTabNormalize,
                         testing::Values(AddressCase{"https://example.com/a?q=1#top", "https://example.com/a"},
                                         AddressCase{"https://example.com/a/", "https://example.com/a"},
                                         AddressCase{"https://example.com/a//", "https://example.com/a/"},
                                         AddressCase{"https://example.com/?q=1", "https://example.com"},
                                         AddressCase{"https://example.com", "https://example.com"},
                                         AddressCase{"has space/", "has%20space"},
                                         AddressCase{"https://github.com/csfé/?q=é", "https://github.com/csf%C3%A9"},
                                         AddressCase{"http://[::1/?q=1", "http://[::1/?q=1"},
                                         AddressCase{"?q=1", "?q=1"}));

TEST(BrowserTab, ReadsDifferingOnlyInGoogleAccountOrWindowNameAreDifferent) {
    auto plain = tab(kChrome, 1, "42", 1, "https://mail.google.com/mail/u/0/");
    auto withAccount = plain;
    withAccount.googleAccount = GoogleAccount{"ann@example.com", 0};
    auto withName = plain;
    withName.windowName = "Work";

    EXPECT_NE(plain, withAccount);
    EXPECT_NE(plain, withName);
    // Four tabs go in and three remain, since the second copy of plain is a duplicate. This needs
    // the hash to agree with equality.
    std::unordered_set<BrowserTab> tabs{plain, withAccount, withName, plain};
    EXPECT_EQ(tabs.size(), 3u);
}

}  // namespace
}  // namespace norvale
