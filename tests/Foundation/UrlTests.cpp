#include "Foundation/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

struct HostCase {
    std::string text;
    std::optional<std::string> host;
};

class UrlHostTest : public testing::TestWithParam<HostCase> {};

TEST_P(UrlHostTest, GivesTheHostAsWritten) {
    auto url = Url::parse(GetParam().text);
    ASSERT_TRUE(url) << GetParam().text;
    EXPECT_EQ(url->host(), GetParam().host) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlHostTest,
                         testing::Values(HostCase{"https://www.example.com/a?b#c", "www.example.com"},
                                         HostCase{"https://WWW.Example.COM/", "WWW.Example.COM"},
                                         HostCase{"https://ex%41mple.com/", "ex%41mple.com"},
                                         HostCase{"http://user:pw@host.test:8080/p", "host.test"},
                                         HostCase{"http://[::1]:8080/", "::1"},
                                         HostCase{"http://[2001:db8::7]/x", "2001:db8::7"},
                                         HostCase{"http://127.0.0.1/", "127.0.0.1"},
                                         HostCase{"mailto:alice@example.com", std::nullopt},
                                         HostCase{"about:blank", std::nullopt},
                                         HostCase{"file:///tmp/x", std::nullopt},
                                         HostCase{"/relative/path", std::nullopt},
                                         HostCase{"github", std::nullopt},
                                         HostCase{"http://", std::nullopt},
                                         HostCase{"https://féchpo.mari.com/x", "xn--fchpo-bsa.mari.com"},
                                         HostCase{"https://例え.jp/", "xn--r8jz45g.jp"},
                                         HostCase{"https://github.com/csfé", "github.com"},
                                         HostCase{"https://bücher.test:8443/p", "xn--bcher-kva.test"},
                                         HostCase{"https://exa mple.com/", "exa%20mple.com"},
                                         HostCase{"http://[::1]:8080/a b", "::1"}));

class UrlInvalidTest : public testing::TestWithParam<std::string> {};

TEST_P(UrlInvalidTest, IsNoUrl) {
    EXPECT_FALSE(Url::parse(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlInvalidTest,
                         testing::Values("", "http://[::1/", "http://x:80a/", "a\xff", "ht tp://x/", "1http://x/é",
                                         "http://x:80 /", "https://é..test/", "https://a\u200Db.test/"));

struct MendCase {
    std::string text;
    std::string mended;
};

class UrlMendingTest : public testing::TestWithParam<MendCase> {};

TEST_P(UrlMendingTest, EncodesWhatAReferenceCantHold) {
    auto url = Url::parse(GetParam().text);
    ASSERT_TRUE(url) << GetParam().text;
    EXPECT_EQ(url->text(), GetParam().mended) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlMendingTest,
    testing::Values(MendCase{"https://github.com/csfé", "https://github.com/csf%C3%A9"},
                    MendCase{"https://féchpo.mari.com/x", "https://xn--fchpo-bsa.mari.com/x"},
                    MendCase{"https://a.test/a b/ü?q=c d&r=é#e f", "https://a.test/a%20b/%C3%BC?q=c%20d&r=%C3%A9#e%20f"},
                    MendCase{"https://a.test/search?q=東京", "https://a.test/search?q=%E6%9D%B1%E4%BA%AC"},
                    MendCase{"https://a.test/a%20b c", "https://a.test/a%20b%20c"},
                    MendCase{"https://a.test/caf%C3%A9 é", "https://a.test/caf%C3%A9%20%C3%A9"},
                    MendCase{"http://x/%zz", "http://x/%25zz"},
                    MendCase{"http://x/%4", "http://x/%254"},
                    MendCase{"https://a.test/100% sure", "https://a.test/100%25%20sure"},
                    MendCase{"not a url", "not%20a%20url"},
                    MendCase{"https://bücher.test:8443/a b", "https://xn--bcher-kva.test:8443/a%20b"},
                    MendCase{"http://[2001:db8::7]:8080/a b", "http://[2001:db8::7]:8080/a%20b"},
                    MendCase{"https://a.test/#a#b", "https://a.test/#a%23b"},
                    MendCase{"https://a.test/{x}|[y]", "https://a.test/%7Bx%7D%7C%5By%5D"},
                    MendCase{"http://ann lee:pw@host.test/", "http://ann%20lee:pw@host.test/"}));

TEST(Url, MendedPartsReadAsTheMendedText) {
    auto url = Url::parse("https://Bücher.test:8443/a b?x=é#frag ment").value();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "xn--bcher-kva.test");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a%20b");
    EXPECT_EQ(url.query(), "x=%C3%A9");
    EXPECT_EQ(url.fragment(), "frag%20ment");
    EXPECT_EQ(url.queryItems(), (std::vector<Url::QueryItem>{{"x", "é"}}));
}

TEST(Url, GivesEveryPartAsWritten) {
    auto url = Url::parse("HTTPS://ann:secret@Host.test:8443/a/b%20c/?x=1&y#top").value();
    EXPECT_EQ(url.scheme(), "HTTPS");
    EXPECT_TRUE(url.isAbsolute());
    EXPECT_EQ(url.user(), "ann");
    EXPECT_EQ(url.password(), "secret");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a/b%20c/");
    EXPECT_EQ(url.query(), "x=1&y");
    EXPECT_EQ(url.fragment(), "top");
    EXPECT_EQ(url.text(), "HTTPS://ann:secret@Host.test:8443/a/b%20c/?x=1&y#top");
}

TEST(Url, RelativeReferencesParseWithoutScheme) {
    auto url = Url::parse("page.html?x#y").value();
    EXPECT_FALSE(url.isAbsolute());
    EXPECT_EQ(url.path(), "page.html");
    EXPECT_EQ(url.text(), "page.html?x#y");
}

TEST(Url, RemovingQueryAndFragmentKeepsTheRest) {
    EXPECT_EQ(Url::parse("https://a.test/p/?q=1#f")->removingQueryAndFragment().text(), "https://a.test/p/");
    EXPECT_EQ(Url::parse("#only")->removingQueryAndFragment().text(), "");
    EXPECT_EQ(Url::parse("mailto:a@b.test?subject=x")->removingQueryAndFragment().text(), "mailto:a@b.test");
}

TEST(Url, QueryItemsDecodeNamesAndOptionalValues) {
    auto url = Url::parse("https://mail.google.com/mail/?authuser=2&flag&name=a%20b&empty=&x=1=2").value();
    auto items = url.queryItems().value();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], (Url::QueryItem{"authuser", "2"}));
    EXPECT_EQ(items[1], (Url::QueryItem{"flag", std::nullopt}));
    EXPECT_EQ(items[2], (Url::QueryItem{"name", "a b"}));
    EXPECT_EQ(items[3], (Url::QueryItem{"empty", ""}));
    EXPECT_EQ(items[4], (Url::QueryItem{"x", "1=2"}));
    EXPECT_FALSE(Url::parse("https://a.test/")->queryItems());
    EXPECT_TRUE(Url::parse("https://a.test/?")->queryItems()->empty());
}

TEST(Url, SettingQueryItemsEncodesThemSoTheyReadBack) {
    auto url = Url::parse("https://a.test/p?old=1#frag").value();
    std::vector<Url::QueryItem> items{{"authuser", "3"}, {"q", "a&b=c d"}, {"bare", std::nullopt}};
    url.setQueryItems(items);
    EXPECT_EQ(url.text(), "https://a.test/p?authuser=3&q=a%26b=c%20d&bare#frag");
    EXPECT_EQ(url.queryItems(), items);
    url.setQueryItems(std::nullopt);
    EXPECT_EQ(url.text(), "https://a.test/p#frag");
}

TEST(Url, AppendingAPathComponentAddsOneSlash) {
    EXPECT_EQ(Url::parse("https://a.test")->appendingPathComponent("favicon.ico").text(), "https://a.test/favicon.ico");
    EXPECT_EQ(Url::parse("https://a.test/")->appendingPathComponent("favicon.ico").text(), "https://a.test/favicon.ico");
    EXPECT_EQ(Url::parse("https://a.test/dir")->appendingPathComponent("a b").text(), "https://a.test/dir/a%20b");
}

struct EncodeCase {
    std::string text;
    Url::Allowed allowed;
    std::string alsoAllowed;
    std::string expected;
};

class PercentEncodingTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodingTest, EncodesWhatTheSetDoesNotAllow) {
    EXPECT_EQ(Url::percentEncoded(GetParam().text, GetParam().allowed, GetParam().alsoAllowed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodingTest,
    testing::Values(EncodeCase{"/Users/ann/Library/Profile 1/Favicons", Url::Allowed::path, "", "/Users/ann/Library/Profile%201/Favicons"},
                    EncodeCase{"/a?b#c%d", Url::Allowed::path, "", "/a%3Fb%23c%25d"},
                    EncodeCase{"a&b c", Url::Allowed::alphanumerics, "-_.~", "a%26b%20c"},
                    EncodeCase{"café-1_2.3~", Url::Allowed::alphanumerics, "-_.~", "café-1_2.3~"},
                    EncodeCase{"{x}", Url::Allowed::alphanumerics, "-_.~", "%7Bx%7D"},
                    EncodeCase{"東京", Url::Allowed::path, "", "%E6%9D%B1%E4%BA%AC"}));

TEST(PercentEncoding, InvalidUtf8CannotBeEncoded) {
    EXPECT_FALSE(Url::percentEncoded("a\xff", Url::Allowed::path));
}

TEST(PercentEncoding, DecodingRejectsMalformedEscapes) {
    EXPECT_EQ(Url::percentDecoded("a%20b%E2%82%AC"), "a b€");
    EXPECT_FALSE(Url::percentDecoded("a%2"));
    EXPECT_FALSE(Url::percentDecoded("%zz"));
    EXPECT_FALSE(Url::percentDecoded("%FF"));
}

}  // namespace
}  // namespace norvale
