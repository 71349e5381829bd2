/*
 * Checks how a settings query becomes an ordered list of results. Each test has its own entries,
 * so nothing is shared between tests. Queries go through SettingsSearch::words, rank and results,
 * and the entries found are compared as "section/title" ids, which makes a wrong order fail just
 * like a wrong match.
 */
#include "Settings/SettingsSearch.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Case = SettingsSection::Case;
using Entry = SettingsSearch::Entry;

// Takes the pins first because most tests vary only those, while the aggregate handed to entries()
// wants the browsers first.
std::vector<Entry> index(std::vector<std::string> pins = {}, std::vector<std::string> browsers = {"Chrome", "Firefox"}) {
    return SettingsSearch::entries({std::move(browsers), std::move(pins), "Screen Recording"});
}

std::vector<std::string> ids(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.id());
    return result;
}

TEST(SettingsSearch, TheIndexHoldsTheFixedTitlesAndTheLiveOnesInOrder) {
    // The six section entries come first, then the single settings. Browsers has two runs: one
    // before Shortcuts with the live browser names, one after Permissions.
    const std::vector<std::string> expected = {
        "general/General", "browsers/Browsers", "shortcuts/Shortcuts", "pins/Pins", "permissions/Permissions",
        "about/About", "general/Appearance", "general/Open at Login", "general/Show other apps’ windows",
        "general/Apps whose windows are listed", "general/Recently closed", "browsers/Read Tor Browser",
        "browsers/Chrome", "browsers/Firefox", "shortcuts/Open the panel", "shortcuts/Switch windows",
        "shortcuts/Previous window", "shortcuts/Next window", "shortcuts/Swipe to switch windows",
        "shortcuts/Back to where you were", "shortcuts/Forward again", "shortcuts/Pins open with", "pins/Docs",
        "permissions/Accessibility", "permissions/Screen Recording", "browsers/Automation",
        "browsers/Profile folders", "browsers/Full Disk Access", "about/Show the Welcome Again", "about/Version"};
    EXPECT_EQ(ids(index({"Docs"})), expected);
}

struct SearchCase {
    const char* query;
    std::vector<std::string> found;
};

TEST(SettingsSearch, RanksTitleStartsThenTitlesThenSectionTitles) {
    const SearchCase cases[] = {
        {"appear", {"general/Appearance"}},
        {"login open", {"general/Open at Login"}},
        {"general login", {"general/Open at Login"}},
        // Every pin is found through its section's title: at rank 0 when its title begins with the word,
        // 1 when the title holds it further on, else 2.
        {"pins", {"pins/Pins", "shortcuts/Pins open with", "pins/pinsheet", "pins/My pins", "pins/Docs"}},
        {"  open   login  ", {"general/Open at Login"}},
        {"APPEARANCE", {"general/Appearance"}},
        {"Appéarance", {"general/Appearance"}},
        {"ＡＰＰＥＡＲ", {"general/Appearance"}},
        {"   ", {}},
        {"", {}},
        {"nothing-like-this", {}},
        {"firefox", {"browsers/Firefox"}},
    };
    // The pins stand in the reverse of their rank for "pins": Docs is 2, My pins 1, pinsheet 0.
    // Results left in index order would therefore fail.
    const auto entries = index({"Docs", "My pins", "pinsheet"});
    for (const SearchCase& test : cases)
        EXPECT_EQ(ids(SettingsSearch::results(test.query, entries)), test.found) << '"' << test.query << '"';
}

TEST(SettingsSearch, TheRankSaysHowAnEntryMatched) {
    const Entry login{Case::general, "Open at Login"};
    EXPECT_EQ(SettingsSearch::rank(SettingsSearch::words("open"), login), 0);
    // The title holds both words but does not begin with "login", so the rank drops from 0 to 1.
    EXPECT_EQ(SettingsSearch::rank(SettingsSearch::words("login open"), login), 1);
    EXPECT_EQ(SettingsSearch::rank(SettingsSearch::words("general login"), login), 2);
    // "general" is found in the section's title, but "pins" is in neither title. One unmatched
    // word rules the entry out.
    EXPECT_EQ(SettingsSearch::rank(SettingsSearch::words("general pins"), login), -1);
    EXPECT_EQ(SettingsSearch::words(" a  B "), (std::vector<std::string>{"a", "b"}));
}

TEST(SettingsSearch, TwoPinsWithOneTitleGiveOneResult) {
    // Both pins have the id pins/Docs, so the second could not be told from the first in the
    // results.
    const auto found = SettingsSearch::results("docs", index({"Docs", "Docs"}));
    EXPECT_EQ(ids(found), std::vector<std::string>{"pins/Docs"});
}

TEST(SettingsSearch, TheBrowsersEntriesOfBothPlacesOfTheIndexKeepIndexOrderWithinTheirRank) {
    // Only the section's own entry begins with the word; the others match through the section's title.
    const auto found = SettingsSearch::results("browsers", index());
    // "Read Tor Browser" holds only the singular, so it ranks 2 like Chrome. Automation comes
    // later in the index and so follows Firefox.
    EXPECT_EQ(ids(found), (std::vector<std::string>{"browsers/Browsers", "browsers/Read Tor Browser",
                                                    "browsers/Chrome", "browsers/Firefox", "browsers/Automation",
                                                    "browsers/Profile folders", "browsers/Full Disk Access"}));
}

}  // namespace
}  // namespace norvale
