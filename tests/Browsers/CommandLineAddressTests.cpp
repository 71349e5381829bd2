/*
 * Fixes which strings may be handed to a browser as an address on its command line. An address
 * qualifies when it is complete and doesn't lead with a dash, so a bare host, a file path or a
 * switch is refused. A separate test shows that parsing alone doesn't draw that line, and the last
 * one fixes the code and wording of a refusal.
 */
#include "Browsers/CommandLineAddress.h"

#include "Foundation/Url.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(CommandLineAddress, OnlyCompleteAddressesThatCannotPassForASwitchQualify) {
    struct Case {
        std::string address;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"https://example.com/a?b=c", true},
        {"https://a.test/", true},
        {"mailto:ada@example.com", true},
        {"about:blank", true},
        {"", false},
        {"--utility-cmd-prefix=touch /tmp/owned", false},
        {"-incognito", false},
        {"-new-instance", false},
        {"--headless", false},
        {"-https://a.test/", false},
        {"example.com", false},
        {"a.test/page", false},
        {"not an address", false},
        {"/etc/passwd", false},
        {" https://example.com/", false},
        {"https://exa mple.com/", true},
        {"https://github.com/csfé", true},
        {"https://a.test:80a/", false},
        {"http://[::1/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCommandLineAddress(c.address), c.accepted) << c.address;
}

TEST(CommandLineAddress, TextThatReadsAsAURLIsStillRefusedWhenItLeadsWithADash) {
    for (const char* address : {"-incognito", "--utility-cmd-prefix=touch /tmp/owned", "-P", "--"}) {
        // Url::parse accepts each of these, so a check built on parsing alone would pass a switch
        // on to the browser.
        EXPECT_TRUE(Url::parse(address)) << address;
        EXPECT_FALSE(isCommandLineAddress(address)) << address;
    }
}

TEST(CommandLineAddress, ARefusalNamesTheBrowserAndTheAddress) {
    EXPECT_EQ(refusedAddress("-incognito", "Chrome"),
              (ScriptRunner::Failure{-1, "Chrome can't be asked to open \u201c-incognito\u201d: it isn't a complete web address"}));
}

}  // namespace
}  // namespace norvale
