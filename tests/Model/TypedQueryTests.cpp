/*
 * Checks how typed text becomes either an address to open or a search, and how a search becomes an
 * address through an optional template. Both halves run from tables: a row gives the input and the
 * exact result, and one shared test body compares them. The last test joins the template reader to
 * the address builder: it writes a browser preferences file, reads the template back through
 * ChromiumSource and hands the result to searchURL. An absent template is passed as nullopt
 * throughout, which selects the built-in search.
 */
#include "Model/TypedQuery.h"

#include "Browsers/ChromiumSource.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <cstdio>
#include <optional>
#include <string>
#include <unordered_set>

namespace norvale {
namespace {

using TypedQuery::Intent;

// No intent stands for blank input. Other text gives an address or a search.
struct ClassifyCase {
    const char* typed;
    std::optional<Intent> intent;
};

class TypedQueryClassify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(TypedQueryClassify, ReadsOneAddressShapedWordAsAnAddressAndAnythingElseAsASearch) {
    EXPECT_EQ(TypedQuery::classify(GetParam().typed), GetParam().intent) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Blank, TypedQueryClassify,
    testing::Values(ClassifyCase{"", std::nullopt}, ClassifyCase{" \t\n\u3000 ", std::nullopt},
                    ClassifyCase{"  example.com \n", Intent::address("example.com", "https://example.com")}));

INSTANTIATE_TEST_SUITE_P(
    Spaces, TypedQueryClassify,
    testing::Values(ClassifyCase{"example.com news", Intent::search("example.com news")},
                    ClassifyCase{"https://example.com/a b", Intent::search("https://example.com/a b")},
                    ClassifyCase{"example.com\u00a0x", Intent::search("example.com\u00a0x")}));

// localhost needs no dot and gets http rather than https. A colon must be followed by a port, so
// "localhost:" is a search, and the word is matched in lower case only.
INSTANTIATE_TEST_SUITE_P(
    Localhost, TypedQueryClassify,
    testing::Values(ClassifyCase{"localhost", Intent::address("localhost", "http://localhost")},
                    ClassifyCase{"localhost:8080", Intent::address("localhost:8080", "http://localhost:8080")},
                    ClassifyCase{"localhost/path?x=1", Intent::address("localhost/path?x=1", "http://localhost/path?x=1")},
                    ClassifyCase{"localhost:", Intent::search("localhost:")},
                    ClassifyCase{"LOCALHOST", Intent::search("LOCALHOST")}));

INSTANTIATE_TEST_SUITE_P(
    Numeric, TypedQueryClassify,
    testing::Values(ClassifyCase{"192.168.1.1", Intent::address("192.168.1.1", "http://192.168.1.1")},
                    ClassifyCase{"999.999.999.999:80/x", Intent::address("999.999.999.999:80/x", "http://999.999.999.999:80/x")},
                    ClassifyCase{"10.0.0.1#top", Intent::address("10.0.0.1#top", "http://10.0.0.1#top")},
                    ClassifyCase{"1.2.3", Intent::search("1.2.3")},
                    ClassifyCase{"1.2.3.4444", Intent::search("1.2.3.4444")}));

// A host name gets https and needs a last part of at least two letters: "a.io" is an address,
// "a.b" is a search. A digit in that last part, an @, a letter outside ASCII or a missing dot also
// leads to a search.
INSTANTIATE_TEST_SUITE_P(
    Named, TypedQueryClassify,
    testing::Values(ClassifyCase{"a.io", Intent::address("a.io", "https://a.io")},
                    ClassifyCase{"x.y.z.de", Intent::address("x.y.z.de", "https://x.y.z.de")},
                    ClassifyCase{"my-site.example.org:8443/a?b#c",
                                 Intent::address("my-site.example.org:8443/a?b#c", "https://my-site.example.org:8443/a?b#c")},
                    ClassifyCase{"a.b", Intent::search("a.b")}, ClassifyCase{"ann@example.com", Intent::search("ann@example.com")},
                    ClassifyCase{"example.c0m", Intent::search("example.c0m")},
                    ClassifyCase{"café.fr", Intent::search("café.fr")}, ClassifyCase{"norvale", Intent::search("norvale")}));

// Text with a scheme and :// is passed on unchanged, capitals included. Without the two slashes,
// as in mailto: or about:, it is a search, and so is a scheme that starts with a digit.
INSTANTIATE_TEST_SUITE_P(
    Scheme, TypedQueryClassify,
    testing::Values(ClassifyCase{"ftp://files.example.com/x", Intent::address("ftp://files.example.com/x", "ftp://files.example.com/x")},
                    ClassifyCase{"chrome://settings", Intent::address("chrome://settings", "chrome://settings")},
                    ClassifyCase{"HTTP://EXAMPLE", Intent::address("HTTP://EXAMPLE", "HTTP://EXAMPLE")},
                    ClassifyCase{"mailto:ann@example.com", Intent::search("mailto:ann@example.com")},
                    ClassifyCase{"about:blank", Intent::search("about:blank")},
                    ClassifyCase{"1http://x", Intent::search("1http://x")}));

// The set depends on both equality and hash. Of the four intents the repeated search collapses,
// while the same text as a search, as https and as http stays apart, which leaves three.
TEST(TypedQuery, IntentsDifferByKindAndEveryText) {
    std::unordered_set<Intent> intents{Intent::search("a.io"), Intent::address("a.io", "https://a.io"),
                                       Intent::address("a.io", "http://a.io"), Intent::search("a.io")};
    EXPECT_EQ(intents.size(), 3u);
}

struct SearchCase {
    const char* query;
    std::optional<std::string> searchTemplate;
    const char* address;
};

// The terms are trimmed and percent-encoded before they go in: a space becomes %20 and & becomes
// %26. Letters and digits of any script in these cases stay readable, as do - _ . and ~.
class TypedQuerySearchURL : public testing::TestWithParam<SearchCase> {};

TEST_P(TypedQuerySearchURL, FillsTheTemplateAndTidiesDroppedTokens) {
    EXPECT_EQ(TypedQuery::searchURL(GetParam().query, GetParam().searchTemplate), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedQuerySearchURL,
    testing::Values(
        SearchCase{"a&b c", std::nullopt, "https://www.google.com/search?q=a%26b%20c"},
        SearchCase{"  café  \n", std::nullopt, "https://www.google.com/search?q=café"},
        SearchCase{"-_.~!*'()/?#{x}", std::nullopt, "https://www.google.com/search?q=-_.~%21%2A%27%28%29%2F%3F%23%7Bx%7D"},
        SearchCase{"日本 ٣", std::nullopt, "https://www.google.com/search?q=日本%20٣"},
        SearchCase{"news", "{google:baseURL}search?q={searchTerms}&{google:RLZ}{google:originalQueryForSuggestion}"
                           "{google:assistedQueryStats}{google:searchFieldtrialParameter}{google:iOSSearchLanguage}"
                           "{google:prefetchSource}{google:searchClient}{google:sourceId}{google:contextualSearchVersion}"
                           "ie={inputEncoding}",
                   "https://www.google.com/search?q=news&ie=UTF-8"},
        SearchCase{"x", "https://search.example/?{google:RLZ}&q={searchTerms}&&&{other}&", "https://search.example/?q=x"},
        SearchCase{"x", "https://search.example/s?q={searchTerms}&src={unknown}?&", "https://search.example/s?q=x&src="},
        SearchCase{"a b", "https://duck.example/?q={searchTerms}&alt={searchTerms}", "https://duck.example/?q=a%20b&alt=a%20b"},
        SearchCase{"", std::nullopt, "https://www.google.com/search?q="}));

TEST(TypedQuery, IllFormedTypedBytesNeverReachTheAddressRaw) {
    // The byte 0xFF can't occur in UTF-8. It is replaced by U+FFFD, whose encoded form is
    // %EF%BF%BD. The space after \xff also ends the escape, since a b directly behind it would be
    // read as another hex digit.
    auto address = TypedQuery::searchURL("a\xff b", std::nullopt);
    EXPECT_EQ(address, "https://www.google.com/search?q=a%EF%BF%BD%20b");
}

TEST(TypedQuery, TemplateWithoutTermsFallsBackToTheBuiltInSearch) {
    auto path = ownTemporary("typed-query-preferences.json").string();
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // The file has a template URL but no {searchTerms} in it, so filling it would lose the
        // query.
        std::fputs(R"({"default_search_provider_data":{"template_url_data":{"url":"https://search.example/"}}})", file);
        // Closing writes out the buffered text, so it has to come before the file is read.
        std::fclose(file);
    }
    auto found = ChromiumSource::templateInPreferences(path);
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(TypedQuery::searchURL("x y", found), "https://www.google.com/search?q=x%20y");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace norvale
