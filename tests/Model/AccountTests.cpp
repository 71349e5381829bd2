// Accounts: their identity and name, which tabs, windows and pins they hold, and the three lists the
// panel builds of them (chips, the cycle, every known account) in their orders.

#include "Model/Account.h"

#include "TabStoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

// Checks Account against hand-built browsers, profiles and Google accounts. The containment tests
// run tables whose cases mostly differ from a match in one property, and a failure prints the
// case's own words. The list tests turn accounts into ids and compare them in order, so they lean
// on the id format that the first test fixes. Tabs come from one helper that numbers them across
// the whole process, so no expectation here may rest on a tab's number.
const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .dataFolder = "Google/Chrome",
                         .family = BrowserKind::Family::chromium, .titleName = "Google Chrome"};
const BrowserKind arc{.bundleID = "company.thebrowser.Browser", .name = "Arc", .dataFolder = "Arc",
                      .family = BrowserKind::Family::arc};
// Left out of the catalogue that the cycle test passes, to show where such a browser's account
// lands.
const BrowserKind unlisted{.bundleID = "com.example.Xeno", .name = "Xeno", .family = BrowserKind::Family::windows};

// Chrome's profiles are told apart by their folder, the second value. The two Arc spaces below
// have an empty folder, so only their names tell them apart. "Work" is the name of both a Chrome
// profile and an Arc space, which must stay two accounts.
const Profile personal{"com.google.Chrome", "Default", "Personal", std::nullopt};
const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
const Profile unused{"com.google.Chrome", "Profile 2", "Travel", std::nullopt};
const Profile home{"company.thebrowser.Browser", "", "Home", std::nullopt};
const Profile space{"company.thebrowser.Browser", "", "Work", std::nullopt};

// An address and a slot. The cases below vary one while keeping the other, to show which of them
// decides.
const GoogleAccount ann{"ann@example.com", 0};
const GoogleAccount bob{"bob@example.com", 1};

// Each call gives a new id, index, title and address, so two tabs with the same profile and Google
// account are still different tabs.
BrowserTab tab(const BrowserKind& browser, std::optional<Profile> profile, std::optional<GoogleAccount> google = std::nullopt,
               bool isPrivate = false) {
    static int next = 0;
    ++next;
    return BrowserTab{.browser = browser, .windowID = 1, .tabID = std::to_string(next), .index = next,
                      .title = "tab " + std::to_string(next), .url = "https://example.com/" + std::to_string(next),
                      .isPrivate = isPrivate, .profile = std::move(profile), .googleAccount = std::move(google)};
}

Strings ids(const std::vector<Account>& accounts) {
    Strings result;
    for (const auto& account : accounts) result.push_back(account.id());
    return result;
}

// The id joins browser, profile id and Google label with bars, and the profile's id has a bar of
// its own: "com.google.Chrome", then "com.google.Chrome|Default", then the label. A missing part
// leaves its bar standing, so the first case ends in two. The label is the address, or "account 2"
// when only slot 2 is known. The name starts with the profile's name and falls back to the
// browser's only when there is no profile; a profile with an empty name gives an empty name.
TEST(AccountIdentity, JoinsBrowserProfileAndGoogleLabel) {
    struct Case {
        Account account;
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        {{chrome, std::nullopt, std::nullopt}, "com.google.Chrome||", "Chrome"},
        {{chrome, personal, std::nullopt}, "com.google.Chrome|com.google.Chrome|Default|", "Personal"},
        {{arc, home, std::nullopt}, "company.thebrowser.Browser|company.thebrowser.Browser|name:Home|", "Home"},
        {{chrome, personal, ann}, "com.google.Chrome|com.google.Chrome|Default|ann@example.com", "Personal \u00B7 ann@example.com"},
        {{chrome, std::nullopt, GoogleAccount{std::nullopt, 2}}, "com.google.Chrome||account 2", "Chrome \u00B7 account 2"},
        {{chrome, Profile{"com.google.Chrome", "Profile 3", "", std::nullopt}, std::nullopt},
         "com.google.Chrome|com.google.Chrome|Profile 3|", ""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.account.id(), entry.id);
        EXPECT_EQ(entry.account.name(), entry.name) << entry.id;
    }
}

// An account without a profile means tabs without one, not tabs of any profile. An account without
// a Google account, in contrast, takes tabs with or without one.
TEST(AccountContainsTab, SameBrowserNotPrivateSameProfileThenTheGoogleRule) {
    struct Case {
        const char* what;
        Account account;
        BrowserTab tab;
        bool contained;
    };
    // When the tab has an address, the address alone decides: Ann's in slot 4 matches, Eve's in
    // slot 0 does not. When the tab has only a slot, the slots are compared, so slot 0 matches Ann
    // and slot 1 does not. An address is never matched against an account that knows only a slot.
    const Case cases[] = {
        {"another browser", {chrome, std::nullopt, std::nullopt}, tab(arc, std::nullopt), false},
        {"a private tab", {chrome, std::nullopt, std::nullopt}, tab(chrome, std::nullopt, std::nullopt, true), false},
        {"neither has a profile", {chrome, std::nullopt, std::nullopt}, tab(chrome, std::nullopt), true},
        {"only the tab has a profile", {chrome, std::nullopt, std::nullopt}, tab(chrome, personal), false},
        {"only the account has a profile", {chrome, personal, std::nullopt}, tab(chrome, std::nullopt), false},
        {"another profile", {chrome, personal, std::nullopt}, tab(chrome, work), false},
        {"another Arc space", {arc, home, std::nullopt}, tab(arc, space), false},
        {"the same Arc space", {arc, home, std::nullopt}, tab(arc, home), true},
        {"no Google account asked for", {chrome, personal, std::nullopt}, tab(chrome, personal, ann), true},
        {"the tab has no Google account", {chrome, personal, ann}, tab(chrome, personal), false},
        {"the same address in another slot", {chrome, personal, ann}, tab(chrome, personal, GoogleAccount{"ann@example.com", 4}), true},
        {"another address in the same slot", {chrome, personal, ann}, tab(chrome, personal, GoogleAccount{"eve@example.com", 0}), false},
        {"a slot only, equal to the account's", {chrome, personal, ann}, tab(chrome, personal, GoogleAccount{std::nullopt, 0}), true},
        {"a slot only, another slot", {chrome, personal, ann}, tab(chrome, personal, GoogleAccount{std::nullopt, 1}), false},
        {"an address only against a slot only", {chrome, personal, GoogleAccount{std::nullopt, 0}},
         tab(chrome, personal, GoogleAccount{"ann@example.com", std::nullopt}), false},
    };
    for (const auto& entry : cases) EXPECT_EQ(entry.account.contains(entry.tab), entry.contained) << entry.what;
}

TEST(AccountContainsWindow, AGoogleAccountHoldsAWindowOnlyThroughItsTabs) {
    // With no tabs, this window can be matched only by its own browser and profile.
    BrowserWindow empty{.browser = chrome, .windowID = 1, .profile = personal};
    // The first tab has no Google account and the second has Ann's: one matching tab is enough for
    // the whole window.
    BrowserWindow withAnn{.browser = chrome, .windowID = 2, .profile = personal,
                          .tabs = {tab(chrome, personal), tab(chrome, personal, ann)}};
    // A copy that differs only in being private, so the refusal below can have no other cause.
    BrowserWindow hidden = withAnn;
    hidden.isPrivate = true;

    // The second pair of parentheses is needed: the preprocessor does not group by braces, so the
    // commas inside `Account{...}` would otherwise split the macro's argument.
    EXPECT_TRUE((Account{chrome, personal, std::nullopt}.contains(empty)));
    EXPECT_FALSE((Account{chrome, personal, ann}.contains(empty)));
    EXPECT_TRUE((Account{chrome, personal, ann}.contains(withAnn)));
    EXPECT_FALSE((Account{chrome, personal, bob}.contains(withAnn)));
    EXPECT_FALSE((Account{chrome, work, std::nullopt}.contains(withAnn)));
    EXPECT_FALSE((Account{chrome, personal, std::nullopt}.contains(hidden)));
    EXPECT_FALSE((Account{arc, personal, std::nullopt}.contains(withAnn)));
}

TEST(AccountContainsPin, ByFolderWhenThePinHasOneElseByName) {
    // A pin names its browser by bundle id and its profile by a folder and a name, each of which
    // may be missing.
    auto pin = [](std::string browser, std::optional<std::string> directory, std::optional<std::string> name) {
        return Pin{.id = Uuid::random(), .browser = std::move(browser), .profileDirectory = std::move(directory), .profileName = std::move(name),
                   .url = "https://example.com/"};
    };
    struct Case {
        const char* what;
        Account account;
        Pin pin;
        bool contained;
    };
    // A folder that is not empty decides alone: "Default" matches although the pin says "Someone",
    // and "Profile 1" fails although it says "Personal". An empty or missing folder leaves the
    // choice to the name, and a pin with neither belongs to no profile. An account with a Google
    // account refuses even a pin whose folder and name both fit.
    const Case cases[] = {
        {"another browser", {chrome, std::nullopt, std::nullopt}, pin("company.thebrowser.Browser", std::nullopt, std::nullopt), false},
        {"an account with a Google account", {chrome, personal, ann}, pin("com.google.Chrome", "Default", "Personal"), false},
        {"no profile, a pin without a profile", {chrome, std::nullopt, std::nullopt}, pin("com.google.Chrome", std::nullopt, std::nullopt), true},
        {"no profile, a pin with a profile name", {chrome, std::nullopt, std::nullopt}, pin("com.google.Chrome", "Default", "Personal"), false},
        {"the same folder", {chrome, personal, std::nullopt}, pin("com.google.Chrome", "Default", "Someone"), true},
        {"another folder", {chrome, personal, std::nullopt}, pin("com.google.Chrome", "Profile 1", "Personal"), false},
        {"an empty folder and the space's name", {arc, home, std::nullopt}, pin("company.thebrowser.Browser", "", "Home"), true},
        {"an empty folder and another name", {arc, home, std::nullopt}, pin("company.thebrowser.Browser", "", "Work"), false},
        {"no folder and no name", {arc, home, std::nullopt}, pin("company.thebrowser.Browser", std::nullopt, std::nullopt), false},
        {"no folder and the name", {chrome, personal, std::nullopt}, pin("com.google.Chrome", std::nullopt, "Personal"), true},
    };
    for (const auto& entry : cases) EXPECT_EQ(entry.account.contains(entry.pin), entry.contained) << entry.what;
}

class AccountLists : public ::testing::Test {
protected:
    // The order in which profiles are listed here is the order expected of the chips and of the
    // known accounts.
    AccountLists() {
        chromeSource->listedProfiles = {personal, work, unused};
        arcSource->listedProfiles = {home, space};
    }
    std::shared_ptr<testing::ScriptedSource> chromeSource = std::make_shared<testing::ScriptedSource>(chrome);
    std::shared_ptr<testing::ScriptedSource> arcSource = std::make_shared<testing::ScriptedSource>(arc);
    // Must stay declared after the two sources, since members are initialised in order of
    // declaration. It shares the same objects, so profiles listed in the constructor's body are
    // seen through it too.
    std::vector<std::shared_ptr<BrowserSource>> sources{chromeSource, arcSource};
};

TEST_F(AccountLists, ChipsFollowTheSourcesListedProfilesFirstThenProfilesMetOnlyInTabs) {
    // The tabs are out of order on purpose of the check: "Work" comes before "Personal" and twice,
    // yet the chips list "Personal" first and "Work" once. The tab without a profile and "Profile
    // 9" are in no source's list, so they follow in the order met. "Home" has no tab and gets no
    // chip.
    const std::vector<BrowserTab> tabs{
        tab(chrome, work),
        tab(chrome, std::nullopt),
        tab(chrome, personal, ann),
        tab(chrome, unused, std::nullopt, true),  // private: no chip for the profile
        tab(arc, space),
        tab(chrome, Profile{"com.google.Chrome", "Profile 9", "Unlisted", std::nullopt}),
        tab(chrome, work),
    };
    auto chips = Account::chips(sources, tabs);
    EXPECT_EQ(ids(chips), (Strings{
                              "com.google.Chrome|com.google.Chrome|Default|",
                              "com.google.Chrome|com.google.Chrome|Profile 1|",
                              "com.google.Chrome||",
                              "com.google.Chrome|com.google.Chrome|Profile 9|",
                              "company.thebrowser.Browser|company.thebrowser.Browser|name:Work|",
                          }));
    // Ann's tab gives a chip for its profile only; Google accounts do not divide the chips.
    for (const auto& chip : chips) EXPECT_FALSE(chip.google) << chip.id();
    EXPECT_EQ(chips[2].name(), "Chrome");

    // Every other listed profile follows the chips, open or not, in its source's order.
    EXPECT_EQ(ids(Account::known(chips, sources)),
              (Strings{
                  "com.google.Chrome|com.google.Chrome|Default|",
                  "com.google.Chrome|com.google.Chrome|Profile 1|",
                  "com.google.Chrome||",
                  "com.google.Chrome|com.google.Chrome|Profile 9|",
                  "company.thebrowser.Browser|company.thebrowser.Browser|name:Work|",
                  "com.google.Chrome|com.google.Chrome|Profile 2|",
                  "company.thebrowser.Browser|company.thebrowser.Browser|name:Home|",
              }));
}

TEST_F(AccountLists, NoOpenTabGivesNoChipsButEveryListedProfileIsKnown) {
    EXPECT_TRUE(Account::chips(sources, {}).empty());
    // Three profiles from Chrome and two from Arc.
    EXPECT_EQ(Account::known({}, sources).size(), 5u);
}

TEST(AccountCycle, CatalogueOrderThenNamesAsTheFileBrowserSortsThemEachProfileFollowedByItsGoogleAccounts) {
    // Numbers in names compare by value and case is ignored, so "work 9" comes before "Work 10".
    // Plain character order would turn them round.
    const Profile numbered9{"com.google.Chrome", "Profile 9", "work 9", std::nullopt};
    const Profile numbered10{"com.google.Chrome", "Profile 10", "Work 10", std::nullopt};
    const std::vector<BrowserKind> catalogue{chrome, arc};
    // Arc's tab comes first here and last in the result, so the order cannot come from the tabs. A
    // profile gets entries for its Google accounts only when its tabs show at least two different
    // labels: "Personal" has Ann's and Bob's, "Work 10" has two slots, and "work 9" has Bob's
    // alone.
    const std::vector<BrowserTab> tabs{
        tab(arc, home),
        tab(unlisted, std::nullopt),
        tab(chrome, numbered10, GoogleAccount{std::nullopt, 2}),
        tab(chrome, numbered10, GoogleAccount{std::nullopt, 10}),
        tab(chrome, numbered9, bob),  // one Google account only: the profile stays one entry
        tab(chrome, personal, GoogleAccount{"bob@example.com", 1}),
        tab(chrome, personal, ann),
        tab(chrome, personal, GoogleAccount{"ann@example.com", std::nullopt}),  // the same label: the first value stands
        tab(chrome, personal, GoogleAccount{std::nullopt, std::nullopt}),      // no label: no entry
        tab(chrome, personal, GoogleAccount{"carol@example.com", 3}, true),    // private: no entry
    };
    auto cycle = Account::cycle(tabs, catalogue);
    // "Xeno" ranks with Chrome and then goes by name, which puts it after "Work 10". Arc's "Home"
    // would come before both by name, but its browser is second in the catalogue.
    EXPECT_EQ(ids(cycle), (Strings{
                              "com.google.Chrome|com.google.Chrome|Default|",
                              "com.google.Chrome|com.google.Chrome|Default|ann@example.com",
                              "com.google.Chrome|com.google.Chrome|Default|bob@example.com",
                              "com.google.Chrome|com.google.Chrome|Profile 9|",
                              "com.google.Chrome|com.google.Chrome|Profile 10|",
                              // Labels in plain order: "1" before "2" whatever the numbers.
                              "com.google.Chrome|com.google.Chrome|Profile 10|account 10",
                              "com.google.Chrome|com.google.Chrome|Profile 10|account 2",
                              // A browser outside the catalogue sorts with the catalogue's first one.
                              "com.example.Xeno||",
                              "company.thebrowser.Browser|company.thebrowser.Browser|name:Home|",
                          }));
    // Three entries for "Personal", one for "work 9", three for "Work 10" and one each for Xeno
    // and Arc. The check stops the test before `cycle[1]` is read from a list that is too short.
    ASSERT_EQ(cycle.size(), 9u);
    // The id shows only the label, so the account behind it is checked apart: the tab with Ann's
    // address and slot 0 comes before the one with the address alone.
    EXPECT_EQ(cycle[1].google, ann);
}

TEST(AccountCycle, AccountsOfOneNameKeepTheirFirstSeenOrder) {
    // Has the same name as `personal` but another folder, so the two tie in the sort and yet stay
    // separate accounts.
    const Profile second{"com.google.Chrome", "Profile 5", "Personal", std::nullopt};
    // "Profile 5" is met first and stays first, although "Default" would precede it by folder. Its
    // second tab adds no entry.
    auto cycle = Account::cycle({tab(chrome, second), tab(chrome, personal), tab(chrome, second)}, {chrome});
    EXPECT_EQ(ids(cycle), (Strings{"com.google.Chrome|com.google.Chrome|Profile 5|",
                                   "com.google.Chrome|com.google.Chrome|Default|"}));
}

}  // namespace
}  // namespace norvale
