// What a typed query finds besides plain tabs: accounts by name, windows by profile, saved tabs in the
// order of their saved windows, and the typed row's address.

#include "SectionsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Lines = std::vector<std::string>;

class SearchMatchesTest : public testing::SectionsFixture {
protected:
    // The first section's id, or nothing.
    std::string firstSection(const std::string& query) {
        model->setQuery(query);
        return sections().empty() ? std::string() : sections().front().id;
    }
};

TEST_F(SearchMatchesTest, AnAccountIsNamedByTwoLettersOrAScopeWordAlone) {
    struct Case {
        const char* query;
        const char* first;
    };
    for (const Case& test : std::vector<Case>{{"h", "results"}, {"ho", "account"}, {"@ho", "account"}, {"@ho mail", "results"}}) {
        SCOPED_TRACE(test.query);
        EXPECT_EQ(firstSection(test.query), test.first);
    }
}

TEST_F(SearchMatchesTest, APrivateWindowIsFoundAsIncognitoOnlyWithoutAnAccount) {
    model->setQuery("incognito");
    EXPECT_EQ(shown(), (Lines{"results: window:3"}));
    model->setAccount(chip(work));
    ASSERT_EQ(sections().size(), 1u);
    EXPECT_EQ(sections()[0].id, "open");
}

TEST_F(SearchMatchesTest, SavedTabsOfAnEarlierSavedWindowComeFirstHoweverManyTabsItHas) {
    SavedWindow large{.name = "Large", .browser = safariID};
    large.tabs.assign(1001, SavedTab{"Filler", "https://filler.example.com/"});
    large.tabs.push_back(SavedTab{"Needle", "https://needle.example.com/"});
    SavedWindow small{.name = "Small", .browser = safariID, .tabs = {SavedTab{"Needle", "https://needle.example.com/"}}};
    ASSERT_TRUE(saved.add(small));
    ASSERT_TRUE(saved.add(large));
    model->setQuery("needle");
    EXPECT_EQ(shown(), (Lines{"results: savedTab:Large#1001 savedTab:Small#0"}));
}

TEST_F(SearchMatchesTest, ScopeWordsLeaveTheTypedTextAndTheRestKeepsItsCase) {
    // A full-width at sign folds to "@": the query takes that word for a scope word too.
    for (const char* typedText : {"@work Example.COM/Path", "\uFF20work  Example.COM/Path "}) {
        SCOPED_TRACE(typedText);
        model->setQuery(typedText);
        ASSERT_FALSE(sections().empty());
        EXPECT_EQ(sections().front().id, "open");
        const auto* typed = sections().front().items.at(0).as<PanelModel::Typed>();
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->url, "https://Example.COM/Path");
        EXPECT_EQ(typed->account.id(), chip(work).id());
    }
}

}  // namespace
}  // namespace norvale
