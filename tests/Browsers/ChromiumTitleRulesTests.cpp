// How the Chromium source reads a window's name and profile out of its title, and which profile a
// window without one takes.

#include "Browsers/ChromiumSource.h"
#include "Tab/BrowserRegistry.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

// Titles are taken apart here by static functions of the source, with no simulated desktop, files
// or clock: the result depends on the arguments alone. `windowName` and `profileName` are given
// the browser's kind and look for its title name, whereas `profileDirectory` gets only a title and
// a state and matches the known title names. `fallbackDirectory` picks a profile without any
// title. States come from `stateWith`, which fills one in by hand in place of parsed JSON.
BrowserKind chrome() { return *BrowserRegistry::shared().kind("com.google.Chrome"); }

// Gives each directory a profile named after its first title name, or after the directory itself
// if it has none. The order of the argument is the order of the table, which decides between
// equally long names.
ChromiumSource::LocalState stateWith(std::vector<std::pair<std::string, std::vector<std::string>>> titleNames,
                                     std::vector<std::string> lastActive = {}) {
    ChromiumSource::LocalState state;
    for (const auto& [directory, names] : titleNames) {
        state.profiles.push_back(Profile{"com.google.Chrome", directory, names.empty() ? directory : names.front(), std::nullopt});
    }
    // Moved only after the loop above has read the names, since a moved-from vector can't be
    // relied on to hold them.
    state.titleNames = std::move(titleNames);
    state.lastActive = std::move(lastActive);
    // Takes no arguments, so the title names have to be in the state before this call.
    state.indexTitleNames();
    return state;
}

// What remains after the browser's and profile's parts are cut is a name only if no tab explains
// it. A tab does so when either text begins with the other: "Research" is dropped for the tab
// "Research notes" and also for the tab "Rese". An empty tab title begins every text, so it is
// ignored. Zero-width spaces go even inside a word, outer blanks are trimmed, and an empty
// remainder gives no name. Of several profile names that fit, the longest is cut, so "Team - Blue"
// goes whole where "Blue" alone would leave "Plan - Team".
TEST(ChromiumWindowName, IsWhatTheTitleHoldsBesidesTheBrowserProfileAndPageTitles) {
    struct Case {
        const char* title;
        std::vector<std::string> tabTitles;
        std::vector<std::string> profileNames;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"Research - Google Chrome - Work", {"Inbox", "News"}, {"Work"}, "Research"},
        {"Research - Google Chrome - Work", {"Research notes"}, {"Work"}, std::nullopt},
        {"Research - Google Chrome", {"Rese"}, {}, std::nullopt},
        {"Inbox - Google Chrome", {"Inbox"}, {}, std::nullopt},
        {"Inbox - Google Chrome", {""}, {}, "Inbox"},
        {"Research - Google Chrome - Work Old", {"Inbox"}, {"Work", "Work Old"}, "Research"},
        {"Plan - Work - Google Chrome", {"Inbox"}, {"Work"}, "Plan"},
        {"\u200BPl\u200Ban - Google Chrome", {"Inbox"}, {}, "Plan"},
        {"  Plan\t - Google Chrome", {"Inbox"}, {}, "Plan"},
        {" - Google Chrome - Work", {"Inbox"}, {"Work"}, std::nullopt},
        // Only the last " - Google Chrome" is the browser's.
        {"A - Google Chrome - B - Google Chrome", {"Inbox"}, {}, "A - Google Chrome - B"},
        {"Über uns - Google Chrome - Büro", {"Inbox"}, {"Büro"}, "Über uns"},
        {"Über uns - Google Chrome - Bu\u0308ro", {"Inbox"}, {"Büro"}, "Über uns"},
        {"Plan - Team - Blue - Google Chrome", {"Inbox"}, {"Blue", "Team - Blue"}, "Plan"},
        {"Plan - Team - Blue - Google Chrome", {"Inbox"}, {"Blue"}, "Plan - Team"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChromiumSource::windowName(c.title, chrome(), c.tabTitles, c.profileNames), c.name) << c.title;
    }
}

// With no title name to look for, nothing is cut, not even a " - Google Chrome" that is plainly
// there.
TEST(ChromiumWindowName, ABrowserWithoutATitleNameKeepsTheWholeTitle) {
    BrowserKind untitled = chrome();
    untitled.titleName.reset();
    EXPECT_EQ(ChromiumSource::windowName("Plan - Google Chrome", untitled, {"Inbox"}, {}), "Plan - Google Chrome");
}

// A name may stand at the end after a dash, between two dashes, or in parentheses at the end. It
// must fill that place completely, so "Work" matches neither "Workshop" nor the start of "Work
// Old". "Profile 2" has no title names and can't be found from a title.
TEST(ChromiumProfileDirectory, TheLongestMatchingTitleNameWins) {
    const auto state = stateWith({{"Default", {"Work"}}, {"Profile 1", {"Work Old", "Ada"}}, {"Profile 2", {}}});
    struct Case {
        const char* title;
        std::optional<std::string> directory;
    };
    const Case cases[] = {
        {"Inbox - Google Chrome - Work", "Default"},
        {"Inbox - Google Chrome - Work Old", "Profile 1"},
        {"Inbox - Work - Brave", "Default"},
        {"Inbox - Work Old - Brave", "Profile 1"},
        {"Inbox (Work)", "Default"},
        {"Inbox - Google Chrome (Ada)", "Profile 1"},
        {"Inbox - Google Chrome - Workshop", std::nullopt},
        {"Inbox - Google Chrome", std::nullopt},
        {"Working notes - Google Chrome", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChromiumSource::profileDirectory(c.title, state), c.directory) << c.title;
}

// "é" may be one code point or "e" followed by U+0301. The two are equal at the end of a title and
// in closing parentheses, but between dashes only the bytes stored in the state match, hence no
// directory for the decomposed form before "Brave". Where "Blue" and "Team - Blue" both fit, the
// longer one, 11 characters against 4, decides for "Profile 1".
TEST(ChromiumProfileDirectory, TitlesMatchNamesCharacterByCharacterAtTheEndAndByteForByteBetweenDashes) {
    // "Café" composed, and a name that holds the separator itself.
    const auto state = stateWith({{"Default", {"Caf\u00e9", "Blue"}}, {"Profile 1", {"Team - Blue"}}});
    struct Case {
        const char* title;
        std::optional<std::string> directory;
    };
    const Case cases[] = {
        {"Inbox - Google Chrome - Caf\u00e9", "Default"},
        {"Inbox - Google Chrome - Cafe\u0301", "Default"},
        {"Inbox (Cafe\u0301)", "Default"},
        {"Inbox - Caf\u00e9 - Brave", "Default"},
        {"Inbox - Cafe\u0301 - Brave", std::nullopt},
        {"Inbox - Google Chrome - Team - Blue", "Profile 1"},
        {"Inbox - Team - Blue - Brave", "Profile 1"},
        {"Inbox - Google Chrome - Blue", "Default"},
        {"Inbox - Google Chrome - Caf\u00e9s", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChromiumSource::profileDirectory(c.title, state), c.directory) << c.title;
}

// "Home" and "Work" both have four characters and both occur in the title. "Default" comes first
// in the table and is the answer, although "Work" comes first in the title.
TEST(ChromiumProfileDirectory, AmongEquallyLongNamesTheFirstInTheTableStays) {
    const auto state = stateWith({{"Default", {"Home"}}, {"Profile 1", {"Work"}}});
    EXPECT_EQ(ChromiumSource::profileDirectory("Work - Google Chrome - Home", state), "Default");
}

// The last occurrence of the browser's title name counts, which is why the title with two of them
// gives "B" and not "A - Google Chrome - B". Blanks and zero-width spaces are stripped, and if
// nothing is left there is no name.
TEST(ChromiumProfileName, IsTheTextAfterTheBrowsersTitleName) {
    struct Case {
        const char* title;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"Inbox - Google Chrome - Work", "Work"},
        {"Inbox - Google Chrome -  Work ", "Work"},
        {"Inbox - Google Chrome - \u200BWork", "Work"},
        {"Inbox - Google Chrome - A - Google Chrome - B", "B"},
        {"Inbox - Google Chrome", std::nullopt},
        {"Inbox - Google Chrome -  ", std::nullopt},
        {"Inbox - Work - Brave", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChromiumSource::profileName(c.title, chrome()), c.name) << c.title;

    // Without a title name there is no point to read from, so the result is empty, unlike
    // `windowName`, which then returns the whole title.
    BrowserKind untitled = chrome();
    untitled.titleName.reset();
    EXPECT_EQ(ChromiumSource::profileName("Inbox - Google Chrome - Work", untitled), std::nullopt);
}

// A sole profile is the answer whatever else is known, even when a window was resolved or the last
// active list names another directory. With several profiles, the last active list helps only if
// it holds exactly one directory and no window was resolved; otherwise the choice would be a guess
// and none is made. An empty state gives none either.
TEST(ChromiumFallbackDirectory, IsTheOnlyProfileElseTheOnlyLastActiveOneWhenNoWindowWasRead) {
    struct Case {
        const char* name;
        ChromiumSource::LocalState state;
        bool anyWindowResolved;
        std::optional<std::string> directory;
    };
    const Case cases[] = {
        {"one profile", stateWith({{"Default", {"Me"}}}), true, "Default"},
        {"one profile, nothing resolved", stateWith({{"Default", {"Me"}}}, {"Profile 1"}), false, "Default"},
        {"one last active", stateWith({{"Default", {"Me"}}, {"Profile 1", {"Work"}}}, {"Profile 1"}), false, "Profile 1"},
        {"one last active, a window resolved", stateWith({{"Default", {"Me"}}, {"Profile 1", {"Work"}}}, {"Profile 1"}), true,
         std::nullopt},
        {"two last active", stateWith({{"Default", {"Me"}}, {"Profile 1", {"Work"}}}, {"Default", "Profile 1"}), false,
         std::nullopt},
        {"no Local State", ChromiumSource::LocalState{}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChromiumSource::fallbackDirectory(c.state, c.anyWindowResolved), c.directory) << c.name;
    }
}

}  // namespace
}  // namespace norvale
