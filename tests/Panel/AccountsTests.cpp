// The panel's accounts: choosing and stepping chips, the profile after an account, "Open in Next
// Account", the "Open in" destinations, and the keys of the picker and of the actions menu, which act on
// the row they were opened for even when a read of the tabs moves the rows under them.

#include "PanelModelFixture.h"

#include "Tab/TabSnapshot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace norvale::testing {
namespace {

using Item = PanelModel::Item;
using NextTarget = PanelModel::NextTarget;

// These are the bits AppKit uses in an event's modifier flags: 1 << 17, 1 << 20 and 1 << 18.
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kControl = 0x40000;

// Makes a press without modifier flags. handlePicker and handleMenu take the modifiers as a
// separate argument, while a test that goes through handle has to set them in the event itself.
Event key(std::uint16_t code) { return Event{.type = EventType::keyDown, .keyCode = code}; }

// A stand-in browser that can open pages and close tabs, and records what it was asked to do.
class OpeningSource : public ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;

    // Read from a field, so a test can change what one browser offers without another class.
    Capabilities capabilities() const override { return offered; }
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override {
        opened.push_back(address + " in " + (profile ? profile->directory : std::string("-")));
        co_return Result<void>{};
    }
    // Notes the tab's id and reports success. The listing is left as it was.
    Task<Result<void>> activate(BrowserTab tab) override {
        activated.push_back(tab.tabID);
        co_return Result<void>{};
    }
    // The closed tab stays in the listing too, so a test that needs it gone sets a new listing and
    // refreshes.
    Task<Result<void>> close(BrowserTab tab) override {
        closed.push_back(tab.tabID);
        co_return Result<void>{};
    }

    // Opening pages is on from the start. The fixture adds closing tabs for Chrome and takes
    // everything away from Firefox.
    Capabilities offered = Capabilities::openPage;
    std::vector<std::string> opened;
    std::vector<std::string> activated;
    std::vector<std::string> closed;
};

// Chrome with a work and a home profile (and a guest profile without a folder), Brave with one profile,
// Safari, and Firefox, which can't open pages here.
class AccountsTest : public PanelModelFixture {
protected:
    // The order matters: the browsers run first, then their sources are made, then the sources are
    // filled, and the read at the end brings the tabs into the store.
    AccountsTest() {
        run(braveID, "Brave Browser");
        run(safariID, "Safari");
        run(firefoxID, "Firefox");
        // Asking the store for a source leads to makeScripted, which puts it in the map. Without
        // this loop the lookups below would throw.
        for (const std::string& id : {chrome.bundleID, braveID, safariID, firefoxID}) store.source(*registry.kind(id));
        source(chrome.bundleID).listedProfiles = {work, home, guest};
        source(chrome.bundleID).offered = Capabilities::openPage | Capabilities::closeTab;
        source(braveID).listedProfiles = {braveMain};
        source(firefoxID).offered = Capabilities{};
        source(chrome.bundleID).listing = std::vector<BrowserTab>{
            chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work),
            chromeTab(2, "h1", "Home mail", "https://www.mail.example.com/home", home),
        };
        source(safariID).listing = std::vector<BrowserTab>{safariTab(10, "s1", "News", "https://news.example.com/")};
        // Brave and Firefox were given no tabs, so neither contributes an account chip.
        refresh();
    }

    // The store and the map share the same object, so a listing changed through the map is what
    // the store's next read gets, and requests made by the store show up in the test.
    std::shared_ptr<ScriptedSource> makeScripted(const BrowserKind& kind) override {
        auto made = std::make_shared<OpeningSource>(kind);
        sources[kind.bundleID] = made;
        return made;
    }
    // Throws for a browser whose source was never made, rather than adding an empty entry as
    // operator[] would.
    OpeningSource& source(const std::string& bundleID) { return *sources.at(bundleID); }

    // The tab is always first in its window and active. A test that puts two tabs in one window
    // has to correct index and isActiveInWindow on the second.
    BrowserTab chromeTab(std::int64_t window, std::string id, std::string title, std::string url,
                         std::optional<Profile> profile) const {
        return BrowserTab{.browser = *registry.kind(chrome.bundleID), .windowID = window, .tabID = std::move(id),
                          .index = 1, .title = std::move(title), .url = std::move(url), .isActiveInWindow = true,
                          .profile = std::move(profile)};
    }
    BrowserTab safariTab(std::int64_t window, std::string id, std::string title, std::string url) const {
        return BrowserTab{.browser = *registry.kind(safariID), .windowID = window, .tabID = std::move(id), .index = 1,
                          .title = std::move(title), .url = std::move(url), .isActiveInWindow = true};
    }
    // Gives the tab as the store holds it since the last refresh, not the one the test put in a
    // listing. ADD_FAILURE doesn't stop the test, so an unknown id still returns an empty tab.
    BrowserTab liveTab(const std::string& id) const {
        for (const BrowserTab& tab : store.tabs()) {
            if (tab.tabID == id) return tab;
        }
        ADD_FAILURE() << "no tab " << id;
        return {};
    }
    // The Google account is left empty, which makes this a plain profile account.
    Account account(const Profile& profile) const { return Account{*registry.kind(profile.browser), profile, std::nullopt}; }
    // An id is the bundle identifier, a bar and the profile folder, for example
    // "com.google.Chrome|Profile 1", or "com.apple.Safari|" without a profile.
    std::vector<std::string> ids(const std::vector<PanelModel::Destination>& list) const {
        std::vector<std::string> result;
        for (const auto& destination : list) result.push_back(destination.id());
        return result;
    }
    std::string chosenChip() const { return model->account() ? model->account()->name() : "All"; }
    // Reads the rows through the selection: it steps down from 0 until no row is selected. This
    // moves the selection and leaves it at 0, so a test must set the selection it wants
    // afterwards.
    std::vector<Item> rows() {
        std::vector<Item> result;
        for (std::int64_t index = 0;; ++index) {
            model->setSelection(index);
            auto row = model->selected();
            if (!row) break;
            result.push_back(*row);
        }
        model->setSelection(0);
        return result;
    }
    // Also resets the selection to 0 through rows(). Used as the argument of setSelection this
    // does no harm, because the argument is worked out before the call. The -1 for a missing row
    // is also the value that selects nothing.
    std::int64_t indexOf(const std::string& rowID) {
        auto all = rows();
        for (std::size_t index = 0; index < all.size(); ++index) {
            if (all[index].id() == rowID) return static_cast<std::int64_t>(index);
        }
        ADD_FAILURE() << "no row " << rowID;
        return -1;
    }

    static inline const std::string braveID = "com.brave.Browser";
    static inline const std::string safariID = "com.apple.Safari";
    static inline const std::string firefoxID = "org.mozilla.firefox";
    // Chrome's Work and Brave's Main both use the folder "Default", so a folder identifies a
    // profile only together with its browser.
    const Profile work{"com.google.Chrome", "Default", "Work", std::nullopt};
    const Profile home{"com.google.Chrome", "Profile 1", "Home", std::nullopt};
    // The empty folder name is the point: such a profile can't be addressed, and the tests expect
    // it in no destination list.
    const Profile guest{"com.google.Chrome", "", "Guest", std::nullopt};
    const Profile braveMain{"com.brave.Browser", "Default", "Main", std::nullopt};
    std::map<std::string, std::shared_ptr<OpeningSource>> sources;
};

// Choosing a chip

TEST(AccountChipWords, TheAtWordsGoAndTheOtherWordsStayAsTyped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // A lone @ goes as well, and the full-width ＠ works like the ASCII one. Runs of spaces shrink
    // to one and the ends are trimmed, while capitals in an address such as AbC?id=XyZ survive.
    for (const Case& c : std::vector<Case>{
             {"Team  @work Inbox", "Team Inbox"},
             {"example.com/AbC?id=XyZ @home", "example.com/AbC?id=XyZ"},
             {"@ @work", ""},
             {"Team ＠work Inbox", "Team Inbox"},
             {"café  menu ", "café menu"},
             {"plain words", "plain words"},
         }) {
        EXPECT_EQ(PanelModel::withoutScopeWords(c.typed), c.kept) << c.typed;
    }
}

TEST_F(AccountsTest, TabAndShiftTabWrapThroughAllAndTheChips) {
    // The chips: Chrome's listed profiles with tabs (Work, Home), then Safari without a profile.
    struct Case {
        std::vector<std::int64_t> steps;
        const char* chosen;
    };
    // The ring is All, Work, Home, Safari. Three steps forward from All reach Safari and a fourth
    // returns to All; one step back from All lands on Safari directly.
    for (const Case& c : std::vector<Case>{
             {{1}, "Work"},
             {{-1}, "Safari"},
             {{1, 1, 1}, "Safari"},
             {{1, 1, 1, 1}, "All"},
             {{-1, -1}, "Home"},
             {{1, -1}, "All"},
         }) {
        // The same model serves all the cases, so each starts again from All.
        model->choose(std::nullopt);
        for (std::int64_t step : c.steps) model->cycleAccount(step);
        EXPECT_EQ(chosenChip(), c.chosen) << c.steps.size();
    }
}

TEST_F(AccountsTest, AChosenAccountThatLeftTheChipsStepsFromAll) {
    // An account missing from the ring counts as standing on All: a step forward gives the first
    // chip and a step back the last.
    for (auto [step, chosen] : std::vector<std::pair<std::int64_t, std::string>>{{1, "Work"}, {-1, "Safari"}}) {
        model->choose(account(braveMain));  // Brave has no tab open, so no chip
        model->cycleAccount(step);
        EXPECT_EQ(chosenChip(), chosen);
    }
}

TEST_F(AccountsTest, SteppingAChipDropsTheAtWordsAndKeepsTheCaseOfTheRest) {
    model->setQuery("Example.com/AbC  @home Pasta");
    // The chip comes from the step, not from the words: @home is dropped and Work, the first chip
    // after All, is chosen.
    model->cycleAccount(1);
    EXPECT_EQ(model->query(), "Example.com/AbC Pasta");
    EXPECT_EQ(chosenChip(), "Work");
}

TEST_F(AccountsTest, APlainQueryIsLeftAloneWhenAChipIsChosen) {
    model->setQuery("team inbox");
    // The log length is compared too, so a choice that leaves the query alone must not add a line
    // either.
    std::size_t logged = lines.size();
    model->choose(account(home));
    EXPECT_EQ(model->query(), "team inbox");
    EXPECT_EQ(lines.size(), logged);
    EXPECT_EQ(chosenChip(), "Home");
}

TEST_F(AccountsTest, WithOnlyAllTabKeepsAllAndStillDropsTheAtWords) {
    // With no tabs in Chrome or Safari there are no chips left, and a step goes from All back to
    // All. The query is still rewritten, since that doesn't depend on the chip changing.
    source(chrome.bundleID).listing = std::vector<BrowserTab>{};
    source(safariID).listing = std::vector<BrowserTab>{};
    refresh();
    model->setQuery("news @work");
    model->cycleAccount(1);
    EXPECT_EQ(chosenChip(), "All");
    EXPECT_EQ(model->query(), "news");
}

// The profile after an account

TEST(ProfileAfter, StepsThroughTheProfilesWithAFolderAndWraps) {
    const Profile a{"b", "A", "A", std::nullopt};
    const Profile b{"b", "B", "B", std::nullopt};
    const Profile c{"b", "C", "C", std::nullopt};
    const Profile noFolder{"b", "", "Guest", std::nullopt};
    struct Case {
        std::vector<Profile> listed;
        std::optional<Profile> current;
        std::optional<std::string> next;
    };
    // Profiles without a folder are skipped, so from B in {A, Guest, B} the next is A. With no
    // current profile, or one without a folder, the first usable one is next. Fewer than two
    // usable profiles give nothing, even when none is current, as the {a} case shows.
    for (const Case& test : std::vector<Case>{
             {{a, b, c}, a, "B"},
             {{a, b, c}, b, "C"},
             {{a, b, c}, c, "A"},
             {{a, b, c}, std::nullopt, "A"},
             {{a, noFolder, b}, b, "A"},
             {{a, noFolder}, a, std::nullopt},
             {{a}, std::nullopt, std::nullopt},
             {{noFolder, a, b}, noFolder, "A"},
         }) {
        auto next = PanelModel::profileAfter(test.listed, test.current);
        EXPECT_EQ(next ? std::optional(next->directory) : std::nullopt, test.next);
    }
}

// Open in Next Account

class NextTargetTable : public ::testing::Test {
protected:
    // Kinds come from the shared registry because this fixture has no desktop or store. nextTarget
    // gets everything it needs as arguments.
    static BrowserKind chromeKind() { return *BrowserRegistry::shared().kind("com.google.Chrome"); }
    static BrowserKind safariKind() { return *BrowserRegistry::shared().kind("com.apple.Safari"); }
    BrowserTab tab(std::string id, BrowserKind browser, std::optional<Profile> profile, std::string url,
                   std::optional<GoogleAccount> google = std::nullopt) const {
        return BrowserTab{.browser = std::move(browser), .windowID = 1, .tabID = std::move(id), .index = 1, .title = "t",
                          .url = std::move(url), .isActiveInWindow = true, .profile = std::move(profile),
                          .googleAccount = std::move(google)};
    }
    // Builds the index from `recent` alone, so a row counts as an open tab elsewhere only if the
    // test lists it there. The same slots are answered for whichever browser and profile is asked
    // about.
    std::optional<NextTarget> target(const Item& row, const std::vector<Account>& cycle, std::vector<BrowserTab> recent,
                                     std::vector<std::int64_t> slots = {}) {
        index = SearchIndex(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = std::move(recent)}));
        return PanelModel::nextTarget(row, AccountCycle(cycle, index.entries()),
                                      [slots](const BrowserKind&, const std::optional<Profile>&) { return slots; });
    }
    // Puts the two kinds of target into one comparable string: "tab b1" for switching to an open
    // tab, "open <address> in <account id>" for opening the page, and "none" without a target.
    static std::string describe(const std::optional<NextTarget>& target) {
        if (!target) return "none";
        if (const auto* tab = std::get_if<BrowserTab>(&target->where)) return "tab " + tab->tabID;
        const auto& open = std::get<NextTarget::Open>(target->where);
        return "open " + open.address + " in " + open.account.id();
    }

    const Profile work{"com.google.Chrome", "Default", "Work", std::nullopt};
    const Profile home{"com.google.Chrome", "Profile 1", "Home", std::nullopt};
    // Declared after work and home because members are initialized in order of declaration, and
    // these accounts copy them.
    Account a{chromeKind(), work, std::nullopt};
    Account b{chromeKind(), home, std::nullopt};
    Account c{safariKind(), std::nullopt, std::nullopt};
    SearchIndex index;
};

TEST_F(NextTargetTable, TheNextAccountOnTheSameHostIsTriedInCycleOrder) {
    BrowserTab inA = tab("a1", chromeKind(), work, "https://mail.example.com/inbox");
    BrowserTab inB = tab("b1", chromeKind(), home, "https://www.mail.example.com/other");
    BrowserTab inC = tab("c1", safariKind(), std::nullopt, "https://mail.example.com/third");
    BrowserTab elsewhereInC = tab("c2", safariKind(), std::nullopt, "https://news.example.com/");
    // The Safari tab on another host stands first on purpose. The result for inB must still be c1,
    // so the host decides within the account and not the position in the list.
    std::vector<BrowserTab> recent{elsewhereInC, inA, inB, inC};
    EXPECT_EQ(describe(target(Item{inA}, {a, b, c}, recent)), "tab b1");
    EXPECT_EQ(describe(target(Item{inB}, {a, b, c}, recent)), "tab c1");
    EXPECT_EQ(describe(target(Item{inC}, {a, b, c}, recent)), "tab a1");
    // No other account shows the site: the page opens in the next plain account.
    EXPECT_EQ(describe(target(Item{elsewhereInC}, {a, b, c}, recent)),
              "open https://news.example.com/ in com.google.Chrome|com.google.Chrome|Default|");
}

TEST_F(NextTargetTable, AGoogleSlotMovesToTheNextKnownSlotAndWraps) {
    const std::string page0 = "https://mail.google.com/mail/u/0/#inbox";
    const std::string page1 = "https://mail.google.com/mail/u/1/#inbox";
    Account slot0{chromeKind(), work, GoogleAccount{.slot = 0}};
    Account slot1{chromeKind(), work, GoogleAccount{.slot = 1}};
    Account homeMail{chromeKind(), home, GoogleAccount{.slot = 0}};
    BrowserTab at0 = tab("g0", chromeKind(), work, page0, GoogleAccount{.slot = 0});
    BrowserTab at1 = tab("g1", chromeKind(), work, page1, GoogleAccount{.slot = 1});
    struct Case {
        BrowserTab row;
        std::vector<Account> cycle;
        std::vector<std::int64_t> slots;
        std::string expected;
    };
    // With slots 0 and 1 known, /u/0/ turns into /u/1/ and /u/1/ wraps to /u/0/, both in the same
    // profile. With a single slot the unchanged page goes to the next plain account, Home. In the
    // last case the only account outside Work carries a Google slot, so there is no plain one to
    // go to and the result is none.
    for (const Case& test : std::vector<Case>{
             {at0, {a, slot0, b}, {0, 1}, "open " + page1 + " in com.google.Chrome|com.google.Chrome|Default|"},
             {at1, {a, slot1, b}, {0, 1}, "open " + page0 + " in com.google.Chrome|com.google.Chrome|Default|"},
             {at0, {a, slot0, b}, {0}, "open " + page0 + " in com.google.Chrome|com.google.Chrome|Profile 1|"},
             {at0, {a, slot0, homeMail}, {0}, "none"},
         }) {
        EXPECT_EQ(describe(target(Item{test.row}, test.cycle, {test.row}, test.slots)), test.expected);
    }
}

TEST_F(NextTargetTable, APinWhoseTabIsClosedMovesOnFromThePinsProfile) {
    BrowserTab inA = tab("a1", chromeKind(), work, "https://mail.example.com/inbox");
    BrowserTab inB = tab("b1", chromeKind(), home, "https://mail.example.com/other");
    // The pin names its profile by folder, and that folder places it in the cycle, since the row
    // has no tab to take a profile from.
    Pin pin{.id = Uuid::random(), .browser = "com.google.Chrome", .profileDirectory = "Profile 1", .profileName = "Home",
            .url = "https://mail.example.com/pinned", .title = "Pinned mail"};
    // From Home the cycle goes on to Safari, then to Work.
    EXPECT_EQ(describe(target(Item{Item::PinRow{pin, std::nullopt}}, {a, b, c}, {inB, inA})), "tab a1");
    // Now the cycle starts at Work, and the next account, Home, has b1 open on the pin's host.
    pin.profileDirectory = "Default";
    pin.profileName = "Work";
    EXPECT_EQ(describe(target(Item{Item::PinRow{pin, std::nullopt}}, {a, b, c}, {inB, inA})), "tab b1");
}

TEST_F(NextTargetTable, ARowWithoutAnAddressOrHostHasNoTarget) {
    // about:blank is an address without a host, so there is no site to look for in other accounts.
    BrowserTab noHost = tab("x", chromeKind(), work, "about:blank");
    EXPECT_EQ(describe(target(Item{noHost}, {a, b, c}, {noHost})), "none");
    // The window holds a tab with a proper address, yet the row for the window itself has none.
    BrowserWindow window{.browser = chromeKind(), .windowID = 1, .tabs = {tab("a1", chromeKind(), work, "https://mail.example.com/")}};
    EXPECT_EQ(describe(target(Item{window}, {a, b, c}, {})), "none");
}

TEST_F(AccountsTest, ATypedSearchGoesToTheNextProfileThroughTheDefaultSearchOutsideChromiumSources) {
    auto intent = TypedQuery::classify("cats");
    // The url is a marker that must not be opened. For a search the address is built anew from the
    // intent, since the next profile may have a search template of its own.
    Item typed{PanelModel::Typed{.intent = *intent, .account = account(work), .url = "unused"}};
    EXPECT_EQ(model->nextAccountLabel(typed), "Open in Next Account");
    model->nextAccount(typed);
    // nextAccount only starts the work. The loop has to run before the panel's hiding and the
    // browser's requests can be checked.
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 1);
    // The source here isn't a ChromiumSource, so no template is read and the built-in search is
    // used, in the folder that follows Default.
    EXPECT_EQ(source(chrome.bundleID).opened,
              std::vector<std::string>{TypedQuery::searchURL("cats", std::nullopt) + " in Profile 1"});
}

TEST_F(AccountsTest, ATypedRowWithFewerThanTwoProfilesHasNoNextAccount) {
    auto intent = TypedQuery::classify("example.com/AbC");
    // Brave lists one profile, so there is no other to step to. The label is missing, and calling
    // nextAccount anyway neither opens a page nor hides the panel.
    Item typed{PanelModel::Typed{.intent = *intent, .account = account(braveMain), .url = intent->url}};
    EXPECT_EQ(model->nextAccountLabel(typed), std::nullopt);
    model->nextAccount(typed);
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
}

TEST_F(AccountsTest, ATabOnASiteOpenInAnotherAccountIsSwitchedTo) {
    Item row{liveTab("w1")};
    // The wording tells the two outcomes apart: "Next Account" switches to a tab already open on
    // the site, "Open in Next Account" opens the page there.
    EXPECT_EQ(model->nextAccountLabel(row), "Next Account");
    model->nextAccount(row);
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(source(chrome.bundleID).activated, std::vector<std::string>{"h1"});
}

// Another browser's tab whose address runs a script, opened in the next account or in a destination.
TEST_F(AccountsTest, ATabsScriptAddressIsNotOpenedElsewhereWhileTypedOnesOpenAsTyped) {
    // Unlike about:blank this address has a host part, so the row still gets a next account and
    // the refusal has to come later, when the page would be opened.
    const std::string script = "javascript://evil.example/%0Aalert(document.cookie)";
    source(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work),
        chromeTab(3, "e1", "Evil", script, work),
    };
    refresh();
    Item row{liveTab("e1")};
    EXPECT_EQ(model->nextAccountLabel(row), "Open in Next Account");
    model->nextAccount(row);
    model->open(row, PanelModel::Destination{*registry.kind(safariID), std::nullopt});
    model->open(row, PanelModel::Destination{*registry.kind(chrome.bundleID), home});
    loop.runUntilIdle();
    // The panel hides for each of the three attempts even though no page is opened, so an empty
    // request list is the real proof.
    EXPECT_EQ(hidden, 3);
    for (const std::string& id : {chrome.bundleID, braveID, safariID}) EXPECT_EQ(source(id).opened, std::vector<std::string>{}) << id;

    // The user's own typing opens as typed.
    auto intent = TypedQuery::classify(script);
    // The text contains ://, so it is classified as an address and its url is the text unchanged.
    ASSERT_TRUE(intent);
    Item typed{PanelModel::Typed{.intent = *intent, .account = account(work), .url = intent->url}};
    model->nextAccount(typed);
    model->open(typed, PanelModel::Destination{*registry.kind(safariID), std::nullopt});
    loop.runUntilIdle();
    // Typed from the Work account, it goes to Chrome's next profile, and the direct choice of
    // Safari has no profile to name.
    EXPECT_EQ(source(chrome.bundleID).opened, std::vector<std::string>{script + " in Profile 1"});
    EXPECT_EQ(source(safariID).opened, std::vector<std::string>{script + " in -"});
}

TEST_F(AccountsTest, CommandReturnWithoutASelectedRowDoesNothing) {
    // An index of -1 leaves no row selected, and nextAccount without an argument works on the
    // selected row.
    model->setSelection(-1);
    model->nextAccount();
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
}

// Bringing an account forward

TEST_F(AccountsTest, AnAccountWithAWindowIsRaisedAndOneWithoutOpensANewWindow) {
    // Both tasks are started before the loop runs and finish in the one runUntilIdle below.
    spawn(model->runner().bringForward(account(home)));
    spawn(model->runner().bringForward(account(braveMain)));
    loop.runUntilIdle();
    EXPECT_EQ(source(chrome.bundleID).activated, std::vector<std::string>{"h1"});
    // The address before " in " is empty: a new window is asked for without a page. Brave has no
    // tab that could be raised instead.
    EXPECT_EQ(source(braveID).opened, std::vector<std::string>{" in Default"});
}

// Destinations

TEST_F(AccountsTest, EachRowIsOfferedTheOtherProfilesAndBrowsersThatCanOpenPages) {
    ClosedTab closedHome;
    closedHome.browser = chrome.bundleID;
    closedHome.url = "https://closed.example.com/";
    closedHome.profileDirectory = "Profile 1";
    BrowserTab noFolder = chromeTab(5, "n1", "No profile", "https://x.example.com/", std::nullopt);
    struct Case {
        const char* what;
        Item row;
        std::vector<std::string> offered;
    };
    // The lists follow the order of the browsers, with Chrome's profiles first, and leave out the
    // account the row belongs to. The guest profile has no folder and Firefox can't open pages, so
    // neither appears. A Chrome tab without a profile matches no listed profile, so both Chrome
    // profiles stay on offer. A closed tab is placed by its stored folder: "Profile 1" takes Home
    // off the list.
    for (const Case& test : std::vector<Case>{
             {"a work tab", Item{liveTab("w1")},
              {"com.google.Chrome|Profile 1", "com.brave.Browser|Default", "com.apple.Safari|"}},
             {"a Safari tab", Item{liveTab("s1")},
              {"com.google.Chrome|Default", "com.google.Chrome|Profile 1", "com.brave.Browser|Default"}},
             {"a tab without a profile folder", Item{noFolder},
              {"com.google.Chrome|Default", "com.google.Chrome|Profile 1", "com.brave.Browser|Default",
               "com.apple.Safari|"}},
             {"a closed home tab", Item{closedHome},
              {"com.google.Chrome|Default", "com.brave.Browser|Default", "com.apple.Safari|"}},
         }) {
        EXPECT_EQ(ids(model->destinations(test.row)), test.offered) << test.what;
    }
}

TEST_F(AccountsTest, ASavedWindowReopensOnlyInTheOtherProfilesOfItsChromiumBrowser) {
    // Unlike a single page, a saved window isn't offered Brave or Safari, only profiles of the
    // browser it was saved from. Work therefore leaves Home, a window without a stored folder gets
    // both, and Safari has nothing to offer.
    SavedWindow fromWork{.name = "Trip", .browser = chrome.bundleID, .profileDirectory = "Default"};
    SavedWindow fromSafari{.name = "Reading", .browser = safariID};
    SavedWindow noProfile{.name = "Loose", .browser = chrome.bundleID};
    EXPECT_EQ(ids(model->otherProfiles(fromWork)), std::vector<std::string>{"com.google.Chrome|Profile 1"});
    EXPECT_EQ(ids(model->otherProfiles(fromSafari)), std::vector<std::string>{});
    EXPECT_EQ(ids(model->otherProfiles(noProfile)),
              (std::vector<std::string>{"com.google.Chrome|Default", "com.google.Chrome|Profile 1"}));
}

TEST_F(AccountsTest, ATypedSearchOpenedInSafariUsesTheBuiltInSearch) {
    // The space makes this a search rather than an address, so its address is worked out for the
    // chosen browser and the url in the row is passed over.
    auto intent = TypedQuery::classify("café menu");
    Item typed{PanelModel::Typed{.intent = *intent, .account = account(work), .url = "unused"}};
    model->open(typed, PanelModel::Destination{*registry.kind(safariID), std::nullopt});
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(source(safariID).opened, std::vector<std::string>{TypedQuery::searchURL("café menu", std::nullopt) + " in -"});
}

TEST(SearchTemplates, OnlyAWebAddressServesAsATemplate) {
    // The scheme decides, in capitals or not, and a {searchTerms} token doesn't help a text
    // without http or https. The last case has nothing but the token, so the whole address would
    // come from what was typed.
    for (auto [text, web] : std::vector<std::pair<const char*, bool>>{
             {"https://search.example.com/?q={searchTerms}", true},
             {"HTTP://search.example.com/find?q={searchTerms}", true},
             {"--load-extension=/tmp/x?{searchTerms}", false},
             {"javascript:alert({searchTerms})", false},
             {"file:///tmp/q?{searchTerms}", false},
             {"{searchTerms}", false},
         }) {
        EXPECT_EQ(PanelModel::isWebTemplate(text), web) << text;
    }
}

// The picker's keys

TEST_F(AccountsTest, ThePickersKeysClampAndAreAllConsumed) {
    // The picker is made for the row selected at this moment, so the selection comes first.
    model->setSelection(indexOf(liveTab("w1").id()));
    model->chooseDestination();
    // Home in Chrome, Main in Brave, and Safari, in this order. Selection 1 is therefore Brave.
    ASSERT_EQ(model->destinations()->size(), 3u);
    struct Case {
        std::uint16_t code;
        std::uint64_t modifiers;
        std::int64_t selection;
    };
    // The cases run in sequence on one open picker, so each selection depends on the line before.
    // Moves stop at 0 and 2 instead of wrapping.
    for (const Case& test : std::vector<Case>{
             {126, 0, 0},         // Up from the first stays there
             {125, 0, 1},         // Down
             {125, 0, 2},         // Down to the last
             {125, 0, 2},         // and no further
             {126, kCommand, 2},  // Command-Up: nothing
             {0, 0, 2},           // a letter: nothing
             {126, 0, 1},
         }) {
        // True even for keys that do nothing. If a letter were passed on, it would reach the
        // search field behind the picker, which the empty query below rules out.
        EXPECT_TRUE(model->handlePicker(key(test.code), test.modifiers));
        EXPECT_EQ(model->destinationSelection(), test.selection) << test.code;
    }
    EXPECT_TRUE(model->destinations().has_value());
    EXPECT_EQ(model->query(), "");
    EXPECT_TRUE(model->handlePicker(key(36), 0));  // Return opens the row in Brave
    loop.runUntilIdle();
    EXPECT_FALSE(model->destinations().has_value());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(source(braveID).opened, std::vector<std::string>{"https://mail.example.com/inbox in Default"});
}

TEST_F(AccountsTest, EscapeClosesThePickerAndCommandKLeavesItOpen) {
    model->chooseDestination();
    // With the picker open the actions menu must stay shut, so that the two never compete for the
    // same keys.
    model->toggleActions();
    EXPECT_FALSE(model->actionsOpen());
    // Escape closes the picker only without modifiers. With Shift the key is consumed and nothing
    // else happens.
    EXPECT_TRUE(model->handlePicker(key(53), kShift));
    EXPECT_TRUE(model->destinations().has_value());
    EXPECT_TRUE(model->handlePicker(key(53), 0));
    EXPECT_FALSE(model->destinations().has_value());
}

TEST_F(AccountsTest, ThePickerOfARowThatLeftTheRowsClosesAndOpensNothing) {
    model->setSelection(indexOf(liveTab("h1").id()));
    model->chooseDestination();
    // The new listing lacks h1, the row the picker was opened for. The selection may now stand on
    // another row, and that one must not be opened in its place.
    source(chrome.bundleID).listing = std::vector<BrowserTab>{chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work)};
    refresh();
    // Return is still consumed: the picker closes, and the key must not go on to open whatever row
    // is selected.
    EXPECT_TRUE(model->handlePicker(key(36), 0));
    loop.runUntilIdle();
    EXPECT_FALSE(model->destinations().has_value());
    EXPECT_EQ(hidden, 0);
    for (const auto& [id, made] : sources) EXPECT_TRUE(made->opened.empty()) << id;
}

// The actions menu's keys

class ActionsMenuTest : public AccountsTest {
protected:
    // Three lines, the middle one disabled; running a line records it with the row it was made for.
    PanelModel::ActionLines linesOf = [this](const Item& row) {
        std::vector<PanelModel::Action> lines;
        for (const char* id : {"first", "second", "third"}) {
            // `row` is captured by value, so the recorded text names the row the line was built
            // for, whatever is selected when it runs.
            lines.push_back(PanelModel::Action{.id = id, .title = id, .enabled = std::string(id) != "second",
                                               .run = [this, id, row] { ran.push_back(std::string(id) + " " + row.id()); }});
        }
        return lines;
    };
    std::vector<std::string> ran;
};

TEST_F(ActionsMenuTest, TheMenusKeysClampAndOnlyItsOwnKeysAreConsumed) {
    model->toggleActions();
    ASSERT_TRUE(model->actionsOpen());
    struct Case {
        std::uint16_t code;
        std::uint64_t modifiers;
        bool consumed;
        std::int64_t selection;
        bool open;
    };
    // One open menu runs through all the cases, so a selection carries over to the next. Return on
    // the disabled second line is consumed without closing the menu. In contrast to the picker,
    // keys the menu doesn't know give false, which lets the panel handle them.
    for (const Case& test : std::vector<Case>{
             {126, 0, true, 0, true},          // Up from the first line stays there
             {125, 0, true, 1, true},          // Down
             {36, 0, true, 1, true},           // Return on the disabled line: nothing, the menu stays
             {125, 0, true, 2, true},
             {125, 0, true, 2, true},          // Down past the last line stays there
             {36, kCommand, false, 2, true},   // Command-Return goes on to the panel's next account
             {40, kShift, false, 2, true},     // Shift-K is no menu key
             {0, 0, false, 2, true},           // nor is a letter
             {53, kCommand, false, 2, true},   // nor Command-Escape
         }) {
        EXPECT_EQ(model->handleMenu(key(test.code), test.modifiers, linesOf), test.consumed) << test.code;
        EXPECT_EQ(model->actionSelection(), test.selection) << test.code;
        EXPECT_EQ(model->actionsOpen(), test.open) << test.code;
    }
    EXPECT_TRUE(ran.empty());
    // Copied before the key is sent, because the recorded line is compared with the row the menu
    // was open on.
    Item target = *model->selected();
    // The selection still stands at 2 from the cases above, and the keypad's Enter counts as
    // Return.
    EXPECT_TRUE(model->handleMenu(key(76), 0, linesOf));  // Enter runs the third line
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_EQ(ran, std::vector<std::string>{"third " + target.id()});
}

TEST_F(ActionsMenuTest, EscapeAndCommandKCloseTheMenu) {
    // The menu is opened again for each key, so the second pass also shows that the first really
    // closed it: toggling an open menu would shut it and fail the assertion.
    for (auto [code, modifiers] : std::vector<std::pair<std::uint16_t, std::uint64_t>>{{53, 0}, {40, kCommand}}) {
        model->toggleActions();
        ASSERT_TRUE(model->actionsOpen());
        EXPECT_TRUE(model->handleMenu(key(code), modifiers, linesOf));
        EXPECT_FALSE(model->actionsOpen());
    }
    EXPECT_TRUE(ran.empty());
}

TEST_F(ActionsMenuTest, CommandKWithoutASelectedRowOpensNothing) {
    // The menu belongs to a row, so without a selected one there is nothing to open it for.
    model->setSelection(-1);
    model->toggleActions();
    EXPECT_FALSE(model->actionsOpen());
}

TEST_F(ActionsMenuTest, AReadThatMovesTheRowsUnderTheOpenMenuLeavesItOnItsRow) {
    const std::string menuRow = liveTab("h1").id();
    model->setSelection(indexOf(menuRow));
    // Kept to show later that the index stays the same while the row under it changes.
    std::int64_t selected = model->selection();
    model->toggleActions();
    // A read lands with a new tab ahead of the others: the rows move and the selection now stands on
    // another row.
    source(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(3, "n1", "New", "https://new.example.com/", work),
        chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work),
        chromeTab(2, "h1", "Home mail", "https://www.mail.example.com/home", home),
    };
    source(chrome.bundleID).listing->front().index = 0;
    refresh();
    // Activating the new tab moves it up in the recent order, which is what shifts the rows below
    // it.
    spawn(store.activate(liveTab("n1")));
    loop.runUntilIdle();
    ASSERT_TRUE(model->actionsOpen());
    // These two checks guard the setup: same index, different row. Without that shift, a menu that
    // simply followed the selection would pass the test as well.
    ASSERT_EQ(model->selection(), selected);
    ASSERT_NE(model->selected()->id(), menuRow);
    EXPECT_TRUE(model->handleMenu(key(36), 0, linesOf));
    EXPECT_EQ(ran, std::vector<std::string>{"first " + menuRow});
}

TEST_F(ActionsMenuTest, WhenTheMenusRowLeavesTheRowsTheMenuClosesAndReturnRunsNothing) {
    model->setSelection(indexOf(liveTab("h1").id()));
    model->toggleActions();
    source(chrome.bundleID).listing = std::vector<BrowserTab>{chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work)};
    refresh();
    // The menu notices that its row is gone when it gets the key. Return is consumed and closes
    // it, so the key can't go on to the row that took the selection.
    EXPECT_TRUE(model->handleMenu(key(36), 0, linesOf));
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_TRUE(ran.empty());
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
}

TEST_F(ActionsMenuTest, WithTheMenusRowGoneOnlyTheMenusOwnKeysAreSpentAndTheRestReachThePanel) {
    model->setSelection(indexOf(liveTab("h1").id()));
    model->toggleActions();
    source(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work),
        chromeTab(3, "n1", "News", "https://news.example.com/", work),
    };
    refresh();
    // The read by itself doesn't close the menu. The next key does, which is why the keys below
    // have to be told apart.
    ASSERT_TRUE(model->actionsOpen()) << "nothing has looked at the menu's row since the read";
    const std::int64_t before = model->selection();
    std::size_t count = 0;
    for (const auto& section : model->sections()) count += section.items.size();
    // Moves are clamped, so there must be a row below the current one for Control-N to show an
    // effect.
    ASSERT_LT(before + 1, static_cast<std::int64_t>(count));

    // Control-N moves the list as the normal keys do.
    EXPECT_TRUE(model->handle(Event{.type = EventType::keyDown, .keyCode = 45, .modifierFlags = kControl}));
    EXPECT_EQ(model->selection(), before + 1);
    // A letter goes on to the search field.
    EXPECT_FALSE(model->handle(key(0)));
    // The menu's own keys have no line to act on and are still spent.
    model->setSelection(indexOf(liveTab("n1").id()));
    // The earlier keys closed the menu, so this toggle opens it anew, now for n1. The next listing
    // then takes n1 away.
    model->toggleActions();
    ASSERT_TRUE(model->actionsOpen());
    source(chrome.bundleID).listing = std::vector<BrowserTab>{chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work)};
    refresh();
    // Sent through handle, the panel's whole key path, so the result also shows that Down doesn't
    // fall through to the list.
    EXPECT_TRUE(model->handle(key(125)));
    EXPECT_EQ(model->actionSelection(), 0);
    EXPECT_TRUE(ran.empty());
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
}

// Moves and the duplicate tabs

TEST(ClampedMoves, MovesStopAtBothEnds) {
    struct Case {
        std::int64_t selection;
        std::int64_t step;
        std::size_t count;
        std::int64_t moved;
    };
    // With three rows, 0 + 8 stops at 2 and 1 - 8 at 0. For an empty list the result is 0 and not
    // -1, although there is no row at that index.
    for (const Case& test : std::vector<Case>{
             {0, 8, 3, 2}, {1, -8, 3, 0}, {2, 1, 3, 2}, {0, -1, 3, 0}, {1, 1, 3, 2}, {0, 1, 1, 0}, {0, -1, 0, 0}}) {
        EXPECT_EQ(PanelModel::clamped(test.selection, test.step, test.count), test.moved);
    }
}

TEST_F(AccountsTest, PageDownSelectsTheLastRowAndPageUpTheFirst) {
    // rows() leaves the selection at 0, so the moves below start from the first row.
    std::int64_t last = static_cast<std::int64_t>(rows().size()) - 1;
    // At least three rows are needed, so that row 1 is neither end and the move up from it is a
    // real one.
    ASSERT_GE(last, 2);
    model->move(8);
    // The second step begins at or near the end and must stop on the last row rather than run past
    // it.
    model->move(8);
    EXPECT_EQ(model->selection(), last);
    model->setSelection(1);
    model->move(-8);
    EXPECT_EQ(model->selection(), 0);
}

TEST_F(AccountsTest, ClosingTheDuplicatesLeavesThePanelOpen) {
    source(chrome.bundleID).listing = std::vector<BrowserTab>{
        chromeTab(1, "w1", "Inbox", "https://mail.example.com/inbox", work),
        chromeTab(1, "w2", "Inbox", "https://mail.example.com/inbox", work),
    };
    // chromeTab marks both tabs as active and first. The next lines turn w2 into the second,
    // inactive tab, so the window has a single active tab.
    source(chrome.bundleID).listing->front().isActiveInWindow = true;
    source(chrome.bundleID).listing->back().isActiveInWindow = false;
    source(chrome.bundleID).listing->back().index = 2;
    refresh();
    model->closeDuplicates();
    loop.runUntilIdle();
    // Of the two tabs with the same address one survives, the active first one, and a single close
    // is requested.
    EXPECT_EQ(source(chrome.bundleID).closed, std::vector<std::string>{"w2"});
    // Closing duplicates is done from within the list, so unlike opening or switching it must not
    // hide the panel.
    EXPECT_EQ(hidden, 0);
}

}  // namespace
}  // namespace norvale::testing
