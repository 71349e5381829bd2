/*
 * Covers three pure parts of the Firefox source: reading profiles.ini into names and folders,
 * cutting a window title down to the page's title, and deriving the capabilities from
 * accessibility trust. The profile parser is run on small texts that each vary one detail of the
 * format and then on a list Firefox wrote itself. None of these tests needs a running browser.
 */
#include "Browsers/FirefoxSource.h"
#include "Foundation/Files.h"
#include "Tab/BrowserRegistry.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using FirefoxProfile = FirefoxSource::FirefoxProfile;
using Profiles = std::vector<FirefoxProfile>;

// Relative profile paths are joined to this folder, so "Profiles/a.default" ends up below it;
// absolute ones are kept as they are.
const std::string kRoot = "/Users/me/Library/Application Support/Firefox";

TEST(FirefoxProfiles, ProfileSectionsGiveProfilesInFileOrder) {
    struct Case {
        const char* name;
        std::string text;
        Profiles expected;
    };
    // A section counts only if it yields both a name and a path. Only IsRelative=0 makes a path
    // absolute; "false" or a missing line leaves it relative. The key is the exact text before the
    // sign, so "Name " isn't "Name", while in "==Name=a=b" the leading signs are skipped and the
    // value is "a=b".
    std::vector<Case> cases{
        {"relative and absolute",
         "[Misc]\nName=misc\nPath=Profiles/misc\n[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/a.default\n"
         "[Profile1]\nName=work\nIsRelative=0\nPath=/Volumes/Work/ff\n",
         {{"default", kRoot + "/Profiles/a.default"}, {"work", "/Volumes/Work/ff"}}},
        {"carriage returns", "[Profile0]\r\nName=default\r\nPath=Profiles/a.default\r\n", {{"default", kRoot + "/Profiles/a.default"}}},
        {"other line breaks", "[Profile0]\u2028Name=x\u0085Path=p\x0b", {{"x", kRoot + "/p"}}},
        {"no Path line", "[Profile0]\nName=default\n", {}},
        {"Path with nothing after the sign", "[Profile0]\nName=default\nPath=\n", {}},
        {"header not a profile", "[General]\nName=default\nPath=p\n", {}},
        {"keys above the first header", "Name=default\nPath=p\n[Profile0]\n", {}},
        {"IsRelative false counts as relative", "[Profile0]\nName=a\nIsRelative=false\nPath=p\n", {{"a", kRoot + "/p"}}},
        {"missing IsRelative is relative", "[Profile3]\nPath=p\nName=a\n", {{"a", kRoot + "/p"}}},
        {"spaces around the sign are part of the key", "[Profile0]\nName = a\nPath=p\n", {}},
        {"leading signs skipped, further signs kept", "[Profile0]\n==Name=a=b\nPath=p\n", {{"a=b", kRoot + "/p"}}},
        {"keys compared with case", "[Profile0]\nname=a\nPath=p\n", {}},
        {"trimmed lines", "  [Profile0]\t\n\tName=a  \nPath=p\n", {{"a", kRoot + "/p"}}},
        {"IsRelative reset per section", "[Profile0]\nName=a\nIsRelative=0\nPath=/abs\n[Profile1]\nName=b\nPath=rel\n",
         {{"a", "/abs"}, {"b", kRoot + "/rel"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirefoxSource::parseProfiles(c.text, kRoot), c.expected) << c.name;
    }
}

// Written by Debian's firefox-esr -CreateProfile (tests/fixtures/firefox/make-fixtures.sh).
TEST(FirefoxProfiles, TheRealProfileListNamesTheCreatedProfile) {
    auto text = files::readText(std::string(NORVALE_FIXTURES) + "/firefox/profiles.ini");
    ASSERT_TRUE(text) << text.error().description;
    auto profiles = FirefoxSource::parseProfiles(*text, kRoot);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, "norvale");
    EXPECT_TRUE(profiles[0].folder.starts_with(kRoot + "/")) << profiles[0].folder;
    EXPECT_TRUE(profiles[0].folder.ends_with(".norvale")) << profiles[0].folder;
}

BrowserKind kindNamed(const std::string& name, std::optional<std::string> titleName) {
    return BrowserKind{.bundleID = "org.example", .name = name, .family = BrowserKind::Family::firefox, .titleName = titleName};
}

TEST(FirefoxProfiles, PageTitleDropsThePrivateMarkerAndTheBrowsersName) {
    auto mozilla = kindNamed("Firefox", "Mozilla Firefox");
    auto plain = kindNamed("Firefox", std::nullopt);
    struct Case {
        std::string title;
        // A reference, so the kinds declared above must outlive the table.
        const BrowserKind& kind;
        std::string expected;
    };
    // The browser's name goes only when a dash separates it from the page, so a title that is just
    // the name stays whole. Only one suffix is cut, which keeps the first name in the last case. A
    // kind with a longer title name still has its plain name removed.
    std::vector<Case> cases{
        {"Mozilla Firefox", mozilla, "Mozilla Firefox"},
        {"Docs \u2014 Mozilla Firefox Private Browsing", mozilla, "Docs"},
        {"Docs \u2014 Mozilla Firefox (Private Browsing)", mozilla, "Docs"},
        {"Docs \u2013 Firefox", plain, "Docs"},
        {"A - B - Firefox", plain, "A - B"},
        {"Docs \u2014 Firefox", mozilla, "Docs"},
        {"Docs", mozilla, "Docs"},
        {"Docs \u2014 Mozilla Firefox \u2014 Mozilla Firefox", mozilla, "Docs \u2014 Mozilla Firefox"},
    };
    for (const auto& c : cases) EXPECT_EQ(FirefoxSource::pageTitle(c.title, c.kind), c.expected) << c.title;
}

TEST(FirefoxProfiles, CapabilitiesDependOnAccessibilityTrust) {
    // 0xF is binary 1111 and 0x9 is 1001, so trust adds the two middle bits and the outer two
    // don't depend on it.
    EXPECT_EQ(FirefoxSource::capabilities(true).rawValue, 0xF);
    EXPECT_EQ(FirefoxSource::capabilities(false).rawValue, 0x9);
}

}  // namespace
}  // namespace norvale
