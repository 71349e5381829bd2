/*
 * Checks ArcSource without a browser: first the exact text of the scripts it writes, then how it
 * reads replies built by hand. Each reading test passes read() a nested list shaped like the
 * listing script's result, together with accessibility windows, from which frames are learned by
 * title. A source remembers window numbers, frames and profiles between calls, so tests of that
 * memory reuse one source and the table tests make a new one for each row. Front-tab replies have
 * a shape of their own and go through readFrontTab().
 */
#include "Browsers/ArcSource.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using List = ScriptValue::List;

// These two wrappers keep the replies below close to the shape of the script's own lists.
ScriptValue text(std::string value) { return ScriptValue::text(std::move(value)); }
ScriptValue list(List items) { return ScriptValue::list(std::move(items)); }

BrowserKind arcKind() {
    return BrowserKind{.bundleID = "company.thebrowser.Browser", .name = "Arc", .dataFolder = "Arc",
                       .family = BrowserKind::Family::arc, .titleName = std::nullopt};
}

// One window of a listing reply: {id, incognito, space, active tab id, tabs}.
ScriptValue window(ScriptValue id, ScriptValue incognito, std::string space, std::string activeTab, List tabs) {
    // The order must match the list the listing script builds for each window, since the parts
    // carry no names. The identifier and the incognito flag are taken as ScriptValue so that tests
    // can pass numbers, text or a missing value in their place.
    return list({std::move(id), std::move(incognito), text(std::move(space)), text(std::move(activeTab)), list(std::move(tabs))});
}
ScriptValue tab(std::string id, std::string title, std::string url) { return list({text(id), text(title), text(url)}); }

AXWindow axWindow(std::uint64_t node, std::string title, Rect frame) {
    // All windows share one process id and differ by node, as several windows of one application
    // do.
    return AXWindow{.element = AXElement{.pid = 42, .node = node}, .title = std::move(title), .frame = frame};
}

// The nested try blocks decide what a failure costs. If the flag, the space or the active tab
// can't be read, the window keeps the default set just before. If its tabs or its identifier can't
// be read, only that window is left out and the rest are still listed.
TEST(ArcSourceScripts, ListingAndFrontTabTextsAreExact) {
    EXPECT_EQ(ArcSource::listingScript("company.thebrowser.Browser"), R"(with timeout of 6 seconds
tell application id "company.thebrowser.Browser"
    set out to {}
    repeat with w in windows
        try
            set inc to false
            try
                set inc to incognito of w
            end try
            set sp to ""
            try
                set sp to title of active space of w
            end try
            set atid to ""
            try
                set atid to id of active tab of w
            end try
            set tl to {}
            repeat with t in tabs of w
                set end of tl to {id of t, title of t, URL of t}
            end repeat
            set end of out to {id of w, inc, sp, atid, tl}
        end try
    end repeat
    return out
end tell
end timeout)");
    // Only the space is guarded here, so a missing window or active tab fails the whole script.
    // The reply is flat and ends with the space, unlike a listing's window, where the space comes
    // third.
    EXPECT_EQ(ArcSource::frontTabScript("company.thebrowser.Browser"), R"(tell application id "company.thebrowser.Browser"
    set w to window 1
    set t to active tab of w
    set sp to ""
    try
        set sp to title of active space of w
    end try
    return {id of w, id of t, title of t, URL of t, sp}
end tell)");
}

TEST(ArcSourceScripts, CommandTextsWriteEveryValueAsAnEscapedLiteral) {
    const std::string bundle = "company.thebrowser.Browser";
    // Identifiers and addresses come from the browser and from pages: a quote or a backslash in them must
    // stay inside its literal.
    const std::string windowText = R"(W"1\2)";
    // The characters T, backslash, quote, 3 must be written as T\\\"3: the backslash is doubled
    // and the quote gets one of its own. Escaping quotes first and backslashes after would double
    // the added backslash too and let the quote end the literal.
    const std::string tabID = R"(T\"3)";
    struct Case {
        std::string sent;
        std::string expected;
    } cases[] = {
        {ArcSource::selectScript(bundle, windowText, tabID), R"(tell application id "company.thebrowser.Browser"
    tell window id "W\"1\\2"
        select tab id "T\\\"3"
    end tell
    activate
end tell)"},
        {ArcSource::activateScript(bundle), R"(tell application id "company.thebrowser.Browser" to activate)"},
        {ArcSource::closeTabScript(bundle, windowText, tabID),
         R"(tell application id "company.thebrowser.Browser" to close tab id "T\\\"3" of window id "W\"1\\2")"},
        {ArcSource::closeWindowScript(bundle, windowText),
         R"(tell application id "company.thebrowser.Browser" to close window id "W\"1\\2")"},
        {ArcSource::newWindowScript(bundle), R"(tell application id "company.thebrowser.Browser" to make new window)"},
        {ArcSource::openWindowScript(bundle, {"https://a.test/", R"(https://b.test/?q="x"\y)"}),
         R"(tell application id "company.thebrowser.Browser"
set w to make new window
tell w to make new tab with properties {URL:"https://a.test/"}
tell w to make new tab with properties {URL:"https://b.test/?q=\"x\"\\y"}
activate
return id of w
end tell)"},
        {ArcSource::activateScript(R"(odd"id\)"), R"(tell application id "odd\"id\\" to activate)"},
    };
    // The last row puts a quote and a backslash into the bundle identifier, so that value must be
    // escaped like the others.
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected);
}

TEST(ArcSourceReading, WindowsKeepTheirNumbersAcrossListings) {
    ArcSource source(arcKind());
    auto first = source.read(list({window(text("W-a"), ScriptValue::boolean(false), "", "", {tab("t1", "A", "https://a/")}),
                                   window(text("W-b"), ScriptValue::boolean(false), "", "", {tab("t2", "B", "https://b/")})}),
                             {});
    ASSERT_EQ(first.size(), 2u);
    // Numbers start at 1 and follow the order in which windows are first seen.
    EXPECT_EQ(first[0].windowID, 1);
    EXPECT_EQ(first[1].windowID, 2);

    // Reversed, with a new window ahead and a window whose identifier arrives as the number 12.
    auto second = source.read(list({window(text("W-c"), ScriptValue::boolean(false), "", "", {tab("t3", "C", "https://c/")}),
                                    window(text("W-b"), ScriptValue::boolean(false), "", "", {tab("t2", "B", "https://b/")}),
                                    window(ScriptValue::number(12), ScriptValue::boolean(false), "", "", {tab("t4", "D", "")}),
                                    window(text("W-a"), ScriptValue::boolean(false), "", "", {tab("t1", "A", "https://a/")})}),
                              {});
    ASSERT_EQ(second.size(), 4u);
    // W-c is new and takes 3, the next free number, although it comes first. W-b keeps 2, the
    // window 12 takes 4, and W-a keeps 1.
    EXPECT_EQ(second[0].windowID, 3);
    EXPECT_EQ(second[1].windowID, 2);
    EXPECT_EQ(second[2].windowID, 4);
    EXPECT_EQ(second[3].windowID, 1);
    // The order, unlike the number, is the place in this reply: W-a moved from first to fourth.
    EXPECT_EQ(second[3].windowOrder, 4);

    // The number 12 was kept as the text "12".
    auto front = source.readFrontTab(list({text("12"), text("t4"), text("D"), text(""), text("")}));
    ASSERT_TRUE(front);
    // A front-tab reply looks its window up among the same numbers as a listing.
    EXPECT_EQ(front->windowID, 4);
}

// True, the text "true" and the number 1 count as incognito. A missing value and other text such
// as "yes" do not, so a window whose flag can't be read is treated as an ordinary one.
TEST(ArcSourceReading, IncognitoWindowsArePrivateAndBelongToNoSpace) {
    struct Case {
        ScriptValue flag;
        bool isPrivate;
    } cases[] = {{ScriptValue::boolean(true), true}, {text("true"), true}, {ScriptValue::number(1), true},
                 {ScriptValue::boolean(false), false}, {ScriptValue::missing(), false}, {text("yes"), false}};
    for (const auto& c : cases) {
        // A source used for an earlier row would bring along its profiles and upset the count
        // below.
        ArcSource source(arcKind());
        auto tabs = source.read(list({window(text("W"), c.flag, "Work", "t1", {tab("t1", "A", "https://a/")})}), {});
        ASSERT_EQ(tabs.size(), 1u);
        EXPECT_EQ(tabs[0].isPrivate, c.isPrivate);
        // The reply names the space Work in each row, so for a private window the name has to be
        // dropped on purpose.
        EXPECT_EQ(tabs[0].profile.has_value(), !c.isPrivate);
        EXPECT_EQ(source.profiles().size(), c.isPrivate ? 0u : 1u);
    }
}

// An empty identifier means that the browser named no active tab, and the first one is taken. An
// identifier that matches no tab, such as t9 among t1 to t3, selects none: the first tab is not
// used then.
TEST(ArcSourceReading, TheSelectedTabIsTheActiveIdentifierOrElseTheFirst) {
    struct Case {
        std::string activeTab;
        std::vector<bool> selected;
        std::string pairedTitle;  // the accessibility window the listing pairs by the selected tab's title
    } cases[] = {
        {"t2", {false, true, false}, "B"},
        {"", {true, false, false}, "A"},
        {"t9", {false, false, false}, ""},
    };
    for (const auto& c : cases) {
        ArcSource source(arcKind());
        const Rect paired{{10, 20}, {800, 600}};
        auto tabs = source.read(
            list({window(text("W"), ScriptValue::boolean(false), "", c.activeTab,
                         {tab("t1", "A", "https://a/"), tab("t2", "B", "https://b/"), tab("t3", "C", "https://c/")})}),
            {axWindow(1, "A", paired), axWindow(2, "B", paired)});
        ASSERT_EQ(tabs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tabs[i].isActiveInWindow, c.selected[i]) << c.activeTab << i;
        // Only a window with a selected title can pair, and only then is its frame remembered.
        EXPECT_EQ(source.lastFrame(1).has_value(), !c.pairedTitle.empty()) << c.activeTab;
    }
}

TEST(ArcSourceReading, MalformedPartsAreSkippedOrLeftEmpty) {
    ArcSource source(arcKind());
    auto tabs = source.read(list({window(text("W1"), ScriptValue::boolean(false), "", "", {tab("a", "A", "https://a/")}),
                                  text("not a window"),
                                  window(text("W3"), ScriptValue::boolean(false), "", "x",
                                         {tab("b", "B", "https://b/"), text("not a tab"), list({})}),
                                  list({}),
                                  list({ScriptValue::boolean(true)})}),
                            {});
    // One tab from W1 and three from W3. The text and the two lists without a usable window add
    // none.
    ASSERT_EQ(tabs.size(), 4u);
    // W3 gets number 2 because the skipped entry before it uses up no number, but its order is 3
    // because the entry's place still counts.
    EXPECT_EQ(tabs[1].windowID, 2);
    EXPECT_EQ(tabs[1].windowOrder, 3);
    // A tab that can't be read keeps its place and gets an identifier made of the window's number
    // and its position: the second tab of window 2 becomes 2-2, the empty list after it 2-3. Such
    // tabs therefore still differ from each other.
    EXPECT_EQ(tabs[2].tabID, "2-2");
    EXPECT_EQ(tabs[2].index, 2);
    EXPECT_EQ(tabs[2].title, "");
    EXPECT_EQ(tabs[2].url, "");
    EXPECT_EQ(tabs[3].tabID, "2-3");

    // A reply that is no list at all gives no tabs and no failure.
    EXPECT_TRUE(source.read(text("no list"), {}).empty());
}

// The title alone can't tell the two windows apart, so the order decides. The first window listed
// gets the frame nearest the origin, {0, 30}, although that accessibility window is passed second;
// the next one gets {300, 300}. Number 3 was never given out and has no frame.
TEST(ArcSourceReading, TwoWindowsWithOneTitleTakeTheWindowsNearestTheOriginInOrder) {
    ArcSource source(arcKind());
    const Rect far{{300, 300}, {800, 600}};
    const Rect near{{0, 30}, {700, 500}};
    source.read(list({window(text("front"), ScriptValue::boolean(false), "", "", {tab("a", "Inbox", "https://a/")}),
                      window(text("back"), ScriptValue::boolean(false), "", "", {tab("b", "Inbox", "https://b/")})}),
                {axWindow(1, "Inbox", far), axWindow(2, "Inbox", near)});
    EXPECT_EQ(source.lastFrame(1), near);
    EXPECT_EQ(source.lastFrame(2), far);
    EXPECT_EQ(source.lastFrame(3), std::nullopt);
}

TEST(ArcSourceReading, SpacesBecomeProfilesOrderedByName) {
    ArcSource source(arcKind());
    // Each window has an empty active tab, which doesn't matter here: every tab of a window takes
    // the window's space.
    auto tabs = source.read(list({window(text("W1"), ScriptValue::boolean(false), "Work", "", {tab("a", "A", "")}),
                                  window(text("W2"), ScriptValue::boolean(false), "Personal", "", {tab("b", "B", "")}),
                                  window(text("W3"), ScriptValue::boolean(false), "work", "", {tab("c", "C", "")}),
                                  window(text("W4"), ScriptValue::boolean(false), "", "", {tab("d", "D", "")})}),
                            {});
    std::vector<std::string> names;
    for (const auto& profile : source.profiles()) names.push_back(profile.name);
    // Work and work stay two profiles, so names are told apart by case. The result is sorted, not
    // in the order of the windows, where Work came first.
    EXPECT_EQ(names, (std::vector<std::string>{"Personal", "Work", "work"}));
    ASSERT_TRUE(tabs[0].profile);
    // The identifier joins the bundle and the space's name, so equal names in different browsers
    // don't collide.
    EXPECT_EQ(tabs[0].profile->id(), "company.thebrowser.Browser|name:Work");
    // An empty space name means no profile, not a profile without a name.
    EXPECT_FALSE(tabs[3].profile);
}

TEST(ArcSourceReading, FrontTabNeedsAWindowAndATab) {
    ArcSource source(arcKind());
    // This listing gives W1 number 1 and makes Work the one known profile, which the checks below
    // build on.
    source.read(list({window(text("W1"), ScriptValue::boolean(false), "Work", "", {tab("a", "A", "")})}), {});
    // The first reply ends before the tab's identifier; the second has an empty list where the
    // window's identifier belongs. Neither can be tied to a tab, so nothing is returned.
    EXPECT_FALSE(source.readFrontTab(list({text("W1")})));
    EXPECT_FALSE(source.readFrontTab(list({list({}), text("a")})));

    auto known = source.readFrontTab(list({text("W1"), text("a"), text("A"), text("https://a/"), text("Work")}));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->windowID, 1);
    EXPECT_EQ(known->profile->name, "Work");
    // The reply carries no flag for this: the script asks for the active tab, so the answer is the
    // active one.
    EXPECT_TRUE(known->isActiveInWindow);

    // A space the listing hasn't seen names the tab's profile but doesn't join the profiles.
    auto fresh = source.readFrontTab(list({text("W2"), text("b"), text("B"), text("https://b/"), text("Travel")}));
    ASSERT_TRUE(fresh);
    // A window first met through its front tab is numbered on the spot, with the next number after
    // W1's.
    EXPECT_EQ(fresh->windowID, 2);
    EXPECT_EQ(fresh->profile->name, "Travel");
    // Still just Work: the profiles come from listings, and reading a front tab leaves them as
    // they were.
    EXPECT_EQ(source.profiles().size(), 1u);
}

}  // namespace
}  // namespace norvale
