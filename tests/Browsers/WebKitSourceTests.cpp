/*
 * Checks the AppleScript text built for a WebKit browser and the tabs, frames and profiles read
 * from replies made by hand, so no browser has to run. The script tests compare the builders' text
 * whole or line by line. The reading tests pass listing replies to read together with
 * Accessibility windows, whose frames pair them with entries and whose titles can supply a
 * profile. A source remembers frames and profiles by window ID between reads, so the order of
 * reads on one source matters.
 */
#include "Browsers/WebKitSource.h"
#include "Tab/BrowserRegistry.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using List = ScriptValue::List;

ScriptValue text(std::string value) { return ScriptValue::text(std::move(value)); }
ScriptValue number(double value) { return ScriptValue::number(value); }
ScriptValue list(List items) { return ScriptValue::list(std::move(items)); }
List texts(std::vector<std::string> values) {
    List items;
    for (auto& value : values) items.push_back(text(std::move(value)));
    return items;
}

// One entry of a listing reply: {id, bounds, current index, names, URLs, current URL, profile, space}.
ScriptValue entry(ScriptValue id, List names, List urls, ScriptValue current = number(0), std::string currentURL = "",
                  std::string profile = "", ScriptValue bounds = list({number(0), number(0), number(0), number(0)})) {
    // The order must match the listing script's "set end of out" line, because the items are told
    // apart by place alone. The default bounds, index and texts are the script's own starting
    // values, so such an entry looks like a window whose properties couldn't be read.
    return list({std::move(id), std::move(bounds), std::move(current), list(std::move(names)), list(std::move(urls)),
                 text(std::move(currentURL)), text(std::move(profile)), text("")});
}

AXWindow axWindow(std::uint64_t node, std::string title, Rect frame) {
    return AXWindow{.element = AXElement{.pid = 42, .node = node}, .title = std::move(title), .frame = frame};
}

BrowserKind safariKind() {
    return BrowserKind{.bundleID = "com.apple.Safari", .name = "Safari", .dataFolder = std::nullopt,
                       .family = BrowserKind::Family::webkit, .titleName = std::nullopt};
}

class WebKitSourceReading : public ::testing::Test {
protected:
    BrowserRegistry registry;
    BrowserDetection detection{registry};
    WebKitSource source{safariKind(), detection};
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find('\n', start);
        // On the last line end is npos, and npos - start is never shorter than the rest, so substr
        // stops at the end of the text.
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return result;
        start = end + 1;
    }
}

TEST(WebKitSourceScripts, TheDefaultListingAsksForBoundsAndTheCurrentTab) {
    // Each optional property has its own try, so a failure leaves the starting value and the
    // window is still listed; the outer try drops a window whose ID or tabs can't be read. prof
    // and sp stay empty because the default dictionary asks for neither.
    EXPECT_EQ(WebKitSource::listingScript("com.apple.Safari", WebKitSource::defaultDictionary()), R"(with timeout of 6 seconds
tell application id "com.apple.Safari"
set out to {}
repeat with w in (every window)
try
set b to {0, 0, 0, 0}
set cur to 0
set curURL to ""
set prof to ""
set sp to ""
try
set b to bounds of w
end try
try
set cur to index of current tab of w
end try
try
set curURL to URL of current tab of w
end try
set end of out to {id of w, b, cur, name of every tab of w, URL of every tab of w, curURL, prof, sp}
end try
end repeat
return out
end tell
end timeout)");
}

TEST(WebKitSourceScripts, ListingBlocksFollowTheDictionaryInTheirOrder) {
    BrowserDetection::Dictionary everything = WebKitSource::defaultDictionary();
    everything.windowHasProfile = true;
    everything.windowHasSpace = true;
    const auto all = lines(WebKitSource::listingScript("com.apple.Safari", everything));
    // The default listing has 25 lines, and profile and space each add a block of three (try, set,
    // end try): 25 + 2 x 3 = 31. A wrong count must stop the test, as the checks below index into
    // the vector.
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all[10], "try");
    EXPECT_EQ(all[11], "set b to bounds of w");
    EXPECT_EQ(all[14], "set cur to index of current tab of w");
    EXPECT_EQ(all[17], "set curURL to URL of current tab of w");
    EXPECT_EQ(all[20], "set prof to profile of w");
    EXPECT_EQ(all[23], "set sp to space of w");
    EXPECT_EQ(all[25], "set end of out to {id of w, b, cur, name of every tab of w, URL of every tab of w, curURL, prof, sp}");

    // An empty dictionary also drops the blocks for bounds, index and address: 25 - 3 x 3 = 16.
    EXPECT_EQ(lines(WebKitSource::listingScript("com.apple.Safari", BrowserDetection::Dictionary{})).size(), 16u);
    EXPECT_EQ(lines(WebKitSource::listingScript(R"(odd"id\)", {}))[1], R"(tell application id "odd\"id\\")");
}

// Tabs can move between a listing and a command, so the activate and close scripts first compare
// the address at the given position and search the window only when it differs. Closing stops
// after one match, so a second tab with the same address stays open.
TEST(WebKitSourceScripts, CommandTextsAreExactAndEscapeTheAddress) {
    const std::string bundle = "com.apple.Safari";
    const std::string address = R"(https://x.test/?q="a"\b)";
    struct Case {
        std::string sent;
        std::string expected;
    } cases[] = {
        {WebKitSource::frontTabScript(bundle), R"(tell application id "com.apple.Safari"
    repeat with w in windows
        try
            set t to current tab of w
            set i to 0
            try
                set i to index of t
            end try
            return {id of w, i, name of t, URL of t}
        end try
    end repeat
    return {}
end tell)"},
        // A tab whose address no tab shows any more selects nothing: the window only comes forward.
        {WebKitSource::activateScript(bundle, 5001, 3, address), R"(tell application id "com.apple.Safari"
    set w to window id 5001
    set i to 3
    if (URL of tab i of w) is not "https://x.test/?q=\"a\"\\b" then
        set i to 0
        set n to 0
        repeat with t in tabs of w
            set n to n + 1
            if (URL of t) is "https://x.test/?q=\"a\"\\b" then
                set i to n
                exit repeat
            end if
        end repeat
    end if
    if i > 0 then set current tab of w to tab i of w
    set index of w to 1
    activate
    return bounds of w
end tell)"},
        {WebKitSource::raiseScript(bundle, 5001), R"(tell application id "com.apple.Safari"
    set w to window id 5001
    set index of w to 1
    activate
    return {bounds of w, name of current tab of w}
end tell)"},
        {WebKitSource::closeTabScript(bundle, 5001, 2, address), R"(tell application id "com.apple.Safari"
    set w to window id 5001
    if (URL of tab 2 of w) is "https://x.test/?q=\"a\"\\b" then
        close tab 2 of w
        return
    end if
    repeat with t in tabs of w
        if (URL of t) is "https://x.test/?q=\"a\"\\b" then
            close t
            exit repeat
        end if
    end repeat
end tell)"},
        {WebKitSource::closeWindowScript(bundle, 5001), R"(tell application id "com.apple.Safari" to close window id 5001)"},
        {WebKitSource::newDocumentScript(bundle), R"(tell application id "com.apple.Safari" to make new document)"},
        {WebKitSource::openWindowScript(bundle, {"https://a.test/", "https://b.test/", address}, 1,
                                        Rect{{100.7, 50.2}, {800, 600}}),
         R"(tell application id "com.apple.Safari"
make new document with properties {URL:"https://a.test/"}
set w to window 1
make new tab at end of tabs of w with properties {URL:"https://b.test/"}
make new tab at end of tabs of w with properties {URL:"https://x.test/?q=\"a\"\\b"}
set current tab of w to tab 2 of w
set bounds of w to {100, 50, 900, 650}
activate
return id of w
end tell)"},
        {WebKitSource::openWindowScript(bundle, {"https://a.test/"}, 0, std::nullopt), R"(tell application id "com.apple.Safari"
make new document with properties {URL:"https://a.test/"}
set w to window 1
set current tab of w to tab 1 of w
activate
return id of w
end tell)"},
    };
    // The active index given for a new window counts from zero, so 1 selects tab 2, while the
    // activate and close scripts use their tab number as given. AppleScript bounds are edges, not
    // a size: 100.7, 50.2 with 800 x 600 is written as left 100, top 50, right 900, bottom 650.
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected);
}

TEST(WebKitSourceScripts, TheSelectedTabOfANewWindowStaysAmongItsTabs) {
    // The index is held between 0 and the last address before it becomes a tab number: of two
    // addresses, 7 is cut to 1 and selects tab 2, and -3 is raised to 0 and selects tab 1.
    struct Case {
        std::int64_t activeIndex;
        std::string line;
    } cases[] = {{7, "set current tab of w to tab 2 of w"}, {-3, "set current tab of w to tab 1 of w"},
                 {1, "set current tab of w to tab 2 of w"}, {0, "set current tab of w to tab 1 of w"}};
    for (const auto& c : cases)
        EXPECT_EQ(lines(WebKitSource::openWindowScript("b", {"https://a/", "https://b/"}, c.activeIndex, std::nullopt))[4], c.line)
            << c.activeIndex;
    // A frame with no whole-number edges can't be written; the browser then places the window itself.
    const auto unwritable = lines(WebKitSource::openWindowScript("b", {"https://a/"}, 0, Rect{{1e300, 0}, {1e300, 10}}));
    // With one address the selecting line is at index 3, so index 4 is where the bounds line would
    // stand; a frame that can be written would make 8 lines.
    EXPECT_EQ(unwritable.size(), 7u);
    EXPECT_EQ(unwritable[4], "activate");
}

// The window title must end with a separator and the selected tab's title; what stands before them
// is the profile. An em dash or a hyphen between spaces separates, an en dash doesn't. One match
// is cut from the end, so a doubled "Inbox" leaves one behind. An empty tab title, nothing before
// the separator, or a suffix such as "(2)" gives no profile.
TEST(WebKitSourceProfileName, ComesFromAWindowTitleAheadOfTheSelectedTabsTitle) {
    struct Case {
        std::string windowTitle;
        std::string activeTitle;
        std::optional<std::string> profile;
    } cases[] = {
        {"Work \u2014 Inbox", "Inbox", "Work"},
        {"Work - Inbox", "Inbox", "Work"},
        {"Inbox", "Inbox", std::nullopt},
        {"Work \u2014 Inbox", "", std::nullopt},
        {"Work \u2014 Inbox \u2014 Inbox", "Inbox", "Work \u2014 Inbox"},
        {" \u2014 Inbox", "Inbox", std::nullopt},
        {"Work \u2013 Inbox", "Inbox", std::nullopt},
        {"Work \u2014 Inbox (2)", "Inbox", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WebKitSource::profileName(c.windowTitle, c.activeTitle), c.profile) << c.windowTitle;
}

TEST_F(WebKitSourceReading, TheActiveTabIsTheCurrentIndexOrTheTabShowingTheCurrentAddress) {
    // An index above zero is taken as it stands, so 5 among three tabs marks none active. Zero or
    // a missing value falls back to the tab showing the current address, then to the first tab
    // when no tab shows it.
    struct Case {
        ScriptValue current;
        std::string currentURL;
        std::vector<bool> active;
        std::string activeTitle;
    } cases[] = {
        {number(2), "", {false, true, false}, "B"},
        {number(0), "https://c/", {false, false, true}, "C"},
        {number(0), "https://gone/", {true, false, false}, "A"},
        {ScriptValue::missing(), "", {true, false, false}, "A"},
        {number(5), "", {false, false, false}, ""},
    };
    for (const auto& c : cases) {
        // A source keeps the profile it found for a window ID, and each case uses window 7, so a
        // shared source would still report Work in the last case, which expects none.
        WebKitSource fresh{safariKind(), detection};
        const Rect frame{{0, 0}, {800, 600}};
        auto tabs = fresh.read(list({entry(number(7), texts({"A", "B", "C"}), texts({"https://a/", "https://b/", "https://c/"}),
                                           c.current, c.currentURL, "", list({number(0), number(0), number(800), number(600)}))}),
                               {axWindow(1, "Work \u2014 " + (c.activeTitle.empty() ? "?" : c.activeTitle), frame)});
        ASSERT_EQ(tabs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tabs[i].isActiveInWindow, c.active[i]) << c.currentURL << i;
        EXPECT_EQ(tabs[0].tabID, "1");
        EXPECT_EQ(tabs[2].index, 3);
        // The window pairs by its frame; its title carries the profile only ahead of the active title.
        EXPECT_EQ(tabs[0].profile.has_value(), !c.activeTitle.empty()) << c.currentURL;
    }
}

TEST_F(WebKitSourceReading, EntriesOfTheWrongShapeGiveWhatTheyCan) {
    // An ID that isn't a number and an entry that isn't a list are passed over without ending the
    // read. Window 8 has four addresses but three names, so it gives four tabs, the last with an
    // empty title.
    auto tabs = source.read(list({entry(text("x"), texts({"skipped"}), texts({"https://s/"})),
                                  entry(number(8), texts({"A", "B", "C"}), texts({"https://a/", "https://b/", "https://c/", "https://d/"}),
                                        number(1), "", "", list({number(10), number(20), number(110), number(220)})),
                                  entry(number(9), {}, {}),
                                  text("not an entry")}),
                            {});
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[3].title, "");
    EXPECT_EQ(tabs[3].url, "https://d/");
    // The order is the entry's place in the reply, counted from 1, and the passed-over first entry
    // still uses up a place.
    EXPECT_EQ(tabs[0].windowOrder, 2);
    EXPECT_EQ(source.lastFrame(8), (Rect{{10, 20}, {100, 200}}));
    // A window with no tabs is remembered all the same.
    EXPECT_EQ(source.lastFrame(9), Rect{});
    EXPECT_EQ(source.lastFrame(10), std::nullopt);

    EXPECT_TRUE(source.read(text("no list"), {}).empty());
}

TEST_F(WebKitSourceReading, ProfilesComeFromTheBrowserOrTheWindowTitleAndAreKept) {
    const Rect frame{{0, 0}, {800, 600}};
    // Window 1 brings its profile in the reply. Window 2 brings none, but its edges 300, 0, 1100,
    // 600 make the frame of the Accessibility window, 800 x 600 at 300, 0, whose title puts Home
    // ahead of the current tab's title.
    auto first = source.read(list({entry(number(1), texts({"Inbox"}), texts({"https://a/"}), number(1), "", "Work"),
                                   entry(number(2), texts({"Docs"}), texts({"https://d/"}), number(1), "", "",
                                         list({number(300), number(0), number(1100), number(600)}))}),
                             {axWindow(1, "Home \u2014 Docs", Rect{{300, 0}, {800, 600}})});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].profile, (Profile{.browser = "com.apple.Safari", .directory = "", .name = "Work", .color = std::nullopt}));
    EXPECT_EQ(first[1].profile->name, "Home");

    // Neither the browser nor a window title tells now: the profiles found before stay.
    auto second = source.read(list({entry(number(1), texts({"Inbox"}), texts({"https://a/"}), number(1)),
                                    entry(number(2), texts({"Docs"}), texts({"https://d/"}), number(1))}),
                              {axWindow(1, "Docs", frame)});
    // The window ID alone carries the profile over: both entries now have zero bounds, and the one
    // Accessibility title is just the tab's.
    EXPECT_EQ(second[0].profile->name, "Work");
    EXPECT_EQ(second[1].profile->name, "Home");

    std::vector<std::string> names;
    for (const auto& profile : source.profiles()) names.push_back(profile.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Home", "Work"}));

    // The items follow the front tab script's reply: window ID, index, title, address. Index 0 is
    // what that script returns when the index can't be read, and it is taken as the first tab. The
    // profile is the one remembered for window 2.
    auto front = source.readFrontTab(list({number(2), number(0), text("Docs"), text("https://d/")}));
    ASSERT_TRUE(front);
    EXPECT_EQ(front->index, 1);
    EXPECT_EQ(front->tabID, "1");
    EXPECT_EQ(front->profile->name, "Home");
    // The front tab script returns an empty list when no window yields a tab, and that must read
    // as no front tab.
    EXPECT_FALSE(source.readFrontTab(list({})));
}

}  // namespace
}  // namespace norvale
