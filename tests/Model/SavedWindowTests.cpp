/*
 * Checks the saved window and saved tab values on their own, without a store: building one from an
 * open window, its texts for count, age and host, the test whether its frame fits a screen, and
 * equality with hashing. Time and screens are passed in as arguments, so the results depend on
 * neither a clock nor a display. Only the builders of the fixture header are used, not its test
 * class.
 */
#include "Model/SavedWindow.h"

#include "SavedWindowFixture.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

// A tab without a title takes its address as title. The window's name comes from the active tab,
// so here it is that same address.
TEST(SavedWindow, FromOpenWindowKeepsTabsProfileFrameAndActiveTab) {
    auto first = openTab(7, 1, "Inbox", "https://mail.example.com/");
    auto second = openTab(7, 2, "", "https://example.com/blank", true);
    Profile work{.browser = "com.google.Chrome", .directory = "Profile 1", .name = "Work"};
    first.profile = work;
    second.profile = work;
    Rect frame{{10, 20}, {800, 600}};

    auto saved = SavedWindow::from(openWindow({first, second}), frame, 1'767'225'600);

    EXPECT_EQ(saved.name, "https://example.com/blank");  // the active tab's address, as it has no title
    EXPECT_EQ(saved.browser, "com.google.Chrome");
    EXPECT_EQ(saved.profileDirectory, "Profile 1");
    EXPECT_EQ(saved.profileName, "Work");
    EXPECT_EQ(saved.tabs, (std::vector<SavedTab>{{"Inbox", "https://mail.example.com/"},
                                                {"https://example.com/blank", "https://example.com/blank"}}));
    EXPECT_EQ(saved.activeIndex, 1);
    EXPECT_EQ(saved.frame, frame);
    EXPECT_EQ(saved.savedAt, 1'767'225'600);
    EXPECT_FALSE(saved.linkedWindow);
    EXPECT_FALSE(saved.linkedPID);
}

// With no tab marked active, index 0 is used. A missing profile or frame stays absent and doesn't
// turn into an empty name or a zero rectangle.
TEST(SavedWindow, FromWindowWithoutActiveTabOrProfileStartsAtTheFirstTab) {
    auto saved = SavedWindow::from(openWindow({openTab(3, 1, "A", "https://a.example/"), openTab(3, 2, "B", "https://b.example/")}),
                                   std::nullopt, 0);
    EXPECT_EQ(saved.activeIndex, 0);
    EXPECT_FALSE(saved.profileDirectory);
    EXPECT_FALSE(saved.profileName);
    EXPECT_FALSE(saved.frame);
}

// The same window saved twice at the same time still gives two ids, so an id can't be worked out
// from the contents. The store relies on this to tell entries apart.
TEST(SavedWindow, EachNewSavedWindowHasItsOwnId) {
    auto window = openWindow({openTab(3, 1, "A", "https://a.example/")});
    EXPECT_NE(SavedWindow::from(window, std::nullopt, 0).id, SavedWindow::from(window, std::nullopt, 0).id);
}

TEST(SavedWindow, CountAndUrls) {
    auto saved = savedNamed("Work");
    saved.tabs = {{"A", "https://a.example/"}, {"B", "https://b.example/"}, {"C", "https://c.example/"}};
    EXPECT_EQ(saved.count(), "3 tabs");
    EXPECT_EQ(saved.urls(), (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://c.example/"}));
    saved.tabs.resize(1);
    EXPECT_EQ(saved.count(), "1 tab");
}

// 59.9 seconds is still "just now" and 60 is not. A time an hour ahead gives a negative age and
// also reads "just now", as can happen after the clock was set back.
TEST(SavedWindow, AgeIsJustNowUnderAMinute) {
    double now = 1'767'225'600;
    EXPECT_EQ(SavedWindow::age(now - 59.9, now), "just now");
    EXPECT_EQ(SavedWindow::age(now + 3600, now), "just now");
    auto minuteAgo = SavedWindow::age(now - 60, now);
    EXPECT_NE(minuteAgo, "just now");
    EXPECT_NE(minuteAgo.find("minute"), std::string::npos) << minuteAgo;
}

TEST(SavedTab, HostDropsOneLeadingWwwAndFallsBackToTheAddress) {
    struct Case {
        std::string url;
        std::string host;
    } cases[] = {
        {"https://www.example.com/path", "example.com"},
        {"https://docs.example.com/", "docs.example.com"},
        {"https://www.www.example.com/", "www.example.com"},
        {"word", "word"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"https://www.féchpo.mari.com/x", "xn--fchpo-bsa.mari.com"},
        {"https://github.com/csfé", "github.com"},
    };
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    for (const auto& c : cases) EXPECT_EQ((SavedTab{"t", c.url}.host()), c.host) << c.url;
}

// Screens in the system's bottom-left space: a 1440x900 screen with the menu bar and a 1920x1080 one to
// its right. Frames are given top-left, as the browser sources report them.
TEST(SavedWindow, FitsOnlyWithinOneScreenGrownByEightPoints) {
    // Frames are flipped against the first screen's height of 900. The second screen is 1080 high,
    // so in top-left terms it runs from y -180 to 900, and a frame at y -100 lies within it.
    std::vector<Screen> screens = {{.frame = {{0, 0}, {1440, 900}}}, {.frame = {{1440, 0}, {1920, 1080}}}};
    // Both sides must be over 100, so 100 fails and 101 passes. At y 508 a height of 400 ends at
    // 908, 8 past the bottom edge of 900 and still allowed; 508.5 ends at 908.5 and isn't. The
    // frame across both screens runs from x 1300 to 1700 and so fits neither one.
    struct Case {
        const char* what;
        std::optional<Rect> frame;
        bool fits;
    } cases[] = {
        {"no frame", std::nullopt, false},
        {"100 wide", Rect{{10, 10}, {100, 500}}, false},
        {"101 by 101 inside", Rect{{10, 10}, {101, 101}}, true},
        {"8 points past the left edge", Rect{{-8, 10}, {400, 400}}, true},
        {"8.5 points past the left edge", Rect{{-8.5, 10}, {400, 400}}, false},
        {"8 points past the bottom", Rect{{10, 508}, {400, 400}}, true},
        {"8.5 points past the bottom", Rect{{10, 508.5}, {400, 400}}, false},
        {"across both screens", Rect{{1300, 10}, {400, 400}}, false},
        {"on the taller second screen", Rect{{1500, -100}, {300, 300}}, true},
        {"negative sides read as magnitudes", Rect{{500, 500}, {-400, -400}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(SavedWindow::fits(c.frame, screens), c.fits) << c.what;
}

TEST(SavedWindow, NothingFitsWithoutScreens) {
    EXPECT_FALSE(SavedWindow::fits(Rect{{10, 10}, {400, 400}}, std::vector<Screen>{}));
}

// Equal values must hash alike to work as keys in hashed containers. The changed copy is checked
// for inequality only, because different values may share a hash.
TEST(SavedWindow, EqualWindowsHashAlike) {
    auto saved = savedNamed("Work");
    auto copy = saved;
    EXPECT_EQ(std::hash<SavedWindow>{}(saved), std::hash<SavedWindow>{}(copy));
    copy.linkedPID = 12;
    EXPECT_NE(saved, copy);
}

}  // namespace
}  // namespace norvale::testing
