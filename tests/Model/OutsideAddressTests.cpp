/*
 * Checks which address strings isOpenableOutsideAddress accepts, and that refusedOutsideAddress
 * answers a script address with number -1 and a message quoting that address.
 */
#include "Model/OutsideAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

TEST(OutsideAddress, OnlyWebPagesAndFilesOpen) {
    struct Case {
        std::string address;
        bool opens;
    };
    // Schemes count in any letter case, for accepted and refused addresses alike, and slashes
    // after javascript: do not make it pass. A bare host name without a scheme is refused, and so
    // is text shaped like a command-line option.
    const std::vector<Case> cases{
        {"https://news.example/", true},
        {"http://news.example/a?b=c", true},
        {"HTTPS://NEWS.EXAMPLE/", true},
        {"file:///Users/ann/notes.html", true},
        {"javascript:alert(1)", false},
        {"javascript://evil.example/%0Aalert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"about:blank", false},
        {"chrome://settings", false},
        {"mailto:ann@example.com", false},
        {"x-apple.systempreferences:com.apple.preference", false},
        {"news.example/page", false},
        {"--utility-cmd-prefix=sh", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableOutsideAddress(c.address), c.opens) << c.address;
}

TEST(OutsideAddress, TheRefusalNamesTheAddress) {
    auto refusal = refusedOutsideAddress("javascript:alert(1)");
    EXPECT_EQ(refusal.number, -1);
    EXPECT_NE(refusal.message.find("\u201cjavascript:alert(1)\u201d"), std::string::npos) << refusal.message;
}

}  // namespace
}  // namespace norvale
