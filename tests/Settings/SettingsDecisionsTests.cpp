/*
 * Calls the static functions behind the settings pages directly with plain values, without
 * building a page. Window frames, app names, permission counts and pin positions go in, and the
 * returned value is compared with one worked out by hand. The tests share no state, so they can
 * run in any order. Where a table holds many cases, a loop feeds them through one function, and
 * the frame tables add the case to the failure message.
 */
#include "Settings/AboutSettings.h"
#include "Settings/AppNames.h"
#include "Settings/BrowserSettings.h"
#include "Settings/PermissionSettings.h"
#include "Settings/PinSettings.h"
#include "Settings/SettingsOpener.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

// ----- the opener's frame correction -----

TEST(SettingsOpener, ARestoredFrameIsMadeFixedWidthAndAtLeastTheMinimumHigh) {
    // The width is forced to 940, while the height is raised to 640 if it is lower and otherwise
    // kept: 1200 by 900 becomes 940 by 900. No value means that the size can stay as it is.
    EXPECT_EQ(SettingsOpener::corrected({900, 600}), (Size{940, 640}));
    EXPECT_EQ(SettingsOpener::corrected({940, 800}), std::nullopt);
    EXPECT_EQ(SettingsOpener::corrected({940.4, 700}), std::nullopt);
    EXPECT_EQ(SettingsOpener::corrected({1200, 900}), (Size{940, 900}));
    EXPECT_EQ(SettingsOpener::corrected({940, 639}), (Size{940, 640}));
}

TEST(SettingsOpener, ARestoredFrameIsTakenOnlyWhenItLiesOnAScreenAfterItsCorrection) {
    // The second screen starts where the first ends, at x 1440, and reaches x 3360. It also sits
    // 100 higher, so the two do not share a bottom edge.
    const std::vector<Screen> screens{
        Screen{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}, 2},
        Screen{{{1440, 100}, {1920, 1080}}, {{1440, 100}, {1920, 1080}}, 1},
    };
    struct Case {
        const char* what;
        Rect saved;
        std::optional<Rect> taken;
    };
    // Coordinates grow upwards from the bottom-left corner. Correcting 900 by 600 at y 200 keeps
    // the top at 800, so y becomes 800 - 640 = 160. The same step takes a frame at y 0 and 600
    // high down to y -40, off the screen, which is why the check comes after the correction. A
    // frame must fit on one screen: x 1000 to 1940 crosses the border at 1440 and is refused.
    const Case cases[] = {
        {"on the main screen", {{100, 100}, {940, 700}}, Rect{{100, 100}, {940, 700}}},
        {"on the second screen", {{2000, 200}, {940, 640}}, Rect{{2000, 200}, {940, 640}}},
        {"corrected with its top-left corner kept", {{100, 200}, {900, 600}}, Rect{{100, 160}, {940, 640}}},
        {"far off every screen", {{1e300, 0}, {500, 400}}, std::nullopt},
        {"a screen's width to the right", {{5000, 0}, {940, 640}}, std::nullopt},
        {"partly off the main screen", {{-100, 100}, {940, 640}}, std::nullopt},
        {"across the two screens", {{1000, 200}, {940, 640}}, std::nullopt},
        {"on screen only before its correction", {{500, 0}, {940, 600}}, std::nullopt},
        {"taller than any screen", {{0, 0}, {940, 1200}}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsOpener::restoredFrame(c.saved, screens), c.taken) << c.what;
    EXPECT_EQ(SettingsOpener::restoredFrame({{0, 0}, {940, 640}}, {}), std::nullopt) << "no screen at all";
}

TEST(SettingsOpener, ARestoredFrameOnTheBoundsIsKept) {
    struct Case {
        Size content;
        std::optional<Size> corrected;
    };
    // The width has half a point of slack on either side, bounds included: 939.5 and 940.5 stand,
    // 939.4 and 940.6 are corrected. The height has none below the minimum, so 639.9 becomes 640.
    const Case cases[] = {
        {{940, 640}, std::nullopt},
        {{940, 639.9}, Size{940, 640}},
        {{940.5, 640}, std::nullopt},
        {{939.5, 700}, std::nullopt},
        {{940.6, 640}, Size{940, 640}},
        {{939.4, 700}, Size{940, 700}},
        {{900, 640}, Size{940, 640}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsOpener::corrected(c.content), c.corrected) << c.content.width << " x " << c.content.height;
}

// ----- AppNames -----

TEST(AppNames, SharedNamesGiveWayToTheBundlesFileNames) {
    const std::vector<RunningApp> apps = {
        {.pid = 10, .bundleID = "com.example.mail1", .name = "Mail"},
        {.pid = 11, .bundleID = "com.example.mail2", .name = "Mail"},
        {.pid = 12, .bundleID = "com.example.notes", .name = "Notes"},
    };
    // The path for pid 12 deliberately disagrees with its name. The result is still Notes, which
    // shows that file names replace only names that are shared.
    const std::map<std::int32_t, std::string> paths = {
        {10, "/Applications/Mail One.app"}, {11, "/Applications/Mail Two.app"}, {12, "/Applications/Other.app"}};
    const auto names = AppNames::distinct(apps, [&](std::int32_t pid) -> std::optional<std::string> {
        return paths.at(pid);
    });
    EXPECT_EQ(names, (std::map<std::int32_t, std::string>{{10, "Mail One"}, {11, "Mail Two"}, {12, "Notes"}}));
}

TEST(AppNames, AnAppWithoutABundleKeepsItsSharedName) {
    const std::vector<RunningApp> apps = {{.pid = 1, .name = "Tool"}, {.pid = 2, .name = "Tool"}};
    // The fallback is decided app by app: pid 1 has no path and stays Tool, while pid 2 still
    // takes its file name, without the .app ending.
    const auto names = AppNames::distinct(apps, [](std::int32_t pid) -> std::optional<std::string> {
        if (pid == 1) return std::nullopt;
        return "/opt/Tool Beta.app";
    });
    EXPECT_EQ(names, (std::map<std::int32_t, std::string>{{1, "Tool"}, {2, "Tool Beta"}}));
}

// ----- the attention count -----

BrowserSetup setup(std::optional<Permissions::Automation> automation, bool folderNeeded, bool folderReads) {
    // An automation without a value differs from Automation::unknown: the first adds nothing to
    // the count, the second counts as something to attend to.
    BrowserSetup made;
    made.automation = automation;
    made.folderNeeded = folderNeeded;
    made.folderReads = folderReads;
    return made;
}

TEST(PermissionSettings, CountsTheBrowsersThatStillNeedSomething) {
    using Automation = Permissions::Automation;
    struct Case {
        BrowserSetup setup;
        int count;
    };
    // A browser counts when its automation has a value other than allowed, or when its folder is
    // needed but cannot be read.
    const Case cases[] = {
        {setup(Automation::allowed, false, false), 0},
        {setup(Automation::allowed, true, true), 0},
        {setup(Automation::allowed, true, false), 1},
        {setup(Automation::notRunning, false, false), 1},
        {setup(Automation::denied, false, false), 1},
        {setup(Automation::notAsked, false, false), 1},
        {setup(Automation::unknown, false, false), 1},
        {setup(Automation::unresponsive, false, false), 1},
        {setup(std::nullopt, false, false), 0},
        {setup(std::nullopt, true, true), 0},
        {setup(std::nullopt, true, false), 1},
    };
    for (const Case& test : cases) EXPECT_EQ(PermissionSettings::attentionCount({test.setup}), test.count);
    // The first browser lacks both things yet counts once, so the sum is 1 + 0 + 1 = 2.
    EXPECT_EQ(PermissionSettings::attentionCount({setup(Automation::denied, true, false),
                                                 setup(Automation::allowed, false, false),
                                                 setup(std::nullopt, true, false)}),
              2);
}

// ----- the Browsers section's identity -----

TEST(BrowserSettings, TheSectionIsKnownByEachBrowserAndWhetherItRuns) {
    BrowserSetup chrome;
    chrome.installed.bundleID = "com.google.Chrome";
    chrome.isRunning = true;
    BrowserSetup firefox;
    firefox.installed.bundleID = "org.mozilla.firefox";
    // An empty list still gives the prefix, and the entries below keep the order they are passed
    // in. A change in either the order or the running state therefore changes the identity.
    EXPECT_EQ(BrowserSettings::identity({}), "browsers|");
    EXPECT_EQ(BrowserSettings::identity({chrome, firefox}), "browsers|com.google.Chrome:true,org.mozilla.firefox:false");
}

// ----- Pins -----

TEST(PinSettings, SlotKeysNameTheFirstNinePositions) {
    // Positions count from 0 and keys from 1. From position 9 on there is no digit left, and the
    // label is empty.
    EXPECT_EQ(PinSettings::slotKey(0), "⌥1");
    EXPECT_EQ(PinSettings::slotKey(8), "⌥9");
    EXPECT_EQ(PinSettings::slotKey(9), "");
}

TEST(PinSettings, TheListIsAsHighAsItsRows) {
    // Rows of 44 plus 6 of padding above and below: 44 + 12 = 56 for one pin, 9 * 44 + 12 = 408
    // for nine.
    EXPECT_EQ(PinSettings::listHeight(1), 56);
    EXPECT_EQ(PinSettings::listHeight(9), 408);
}

TEST(PinSettings, ADropLandsAheadOfTheRowNearestThePointer) {
    // Rows are 44 points high below 6 points of padding.
    EXPECT_EQ(PinSettings::dropTarget(0, 3), 0u);
    // The result is an insertion index from 0 to the row count, and it changes at the middle of a
    // row. The first middle is at 6 + 22 = 28, so 20 gives 0 and 40 gives 1. The third is at 116,
    // so 120 gives 3, the end of the list. Pointers outside the list are clamped to those limits.
    EXPECT_EQ(PinSettings::dropTarget(20, 3), 0u);
    EXPECT_EQ(PinSettings::dropTarget(40, 3), 1u);
    EXPECT_EQ(PinSettings::dropTarget(120, 3), 3u);
    EXPECT_EQ(PinSettings::dropTarget(1000, 3), 3u);
    EXPECT_EQ(PinSettings::dropTarget(-50, 3), 0u);
}

TEST(PinSettings, TheDetailLineIsTheHostAndTheProfile) {
    Pin tab{.id = Uuid::random(), .browser = "com.google.Chrome", .url = "https://www.example.com/a", .title = "A"};
    EXPECT_EQ(PinSettings::detail(tab), "example.com");
    tab.profileName = "Work";
    EXPECT_EQ(PinSettings::detail(tab), "example.com · Work");
}

// ----- About -----

TEST(AboutSettings, TheFeedbackMailCarriesTheVersionPercentEncoded) {
    EXPECT_EQ(AboutSettings::feedbackAddress("2.4"), "mailto:hello@norvale.app?subject=Norvale%202.4");
    // Left as they are, & would begin another mail field and # a fragment, cutting the subject
    // short.
    EXPECT_EQ(AboutSettings::feedbackAddress("2.4 beta&x=1#f"),
              "mailto:hello@norvale.app?subject=Norvale%202.4%20beta%26x%3D1%23f");
    // Characters outside ASCII are encoded byte by byte from their UTF-8 form, so the en dash
    // becomes three escapes.
    EXPECT_EQ(AboutSettings::feedbackAddress("\u2013"), "mailto:hello@norvale.app?subject=Norvale%20%E2%80%93");
}

}  // namespace
}  // namespace norvale
