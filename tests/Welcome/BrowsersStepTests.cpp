/*
 * Checks which browsers the welcome step shows, how it words the rest, and what each tile asks
 * for. The plain tests hand made-up BrowserSetup values to static functions, so every mix of
 * running, default and recent browsers can be listed in a table. The fixture tests build a whole
 * step over simulated services, where the same choice has to come out of the installed apps, the
 * default handler for https and the recent tabs. The last test moves a simulated clock to show
 * when the permissions are read.
 */
#include "Welcome/BrowsersStep.h"

#include "Welcome/BrowserTile.h"
#include "Welcome/WelcomeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

// The ID doubles as the name, so sorting by name and comparing by ID give the same letters in the
// tables below.
BrowserSetup browser(const std::string& bundleID, bool running = false) {
    BrowserSetup setup;
    setup.installed.bundleID = bundleID;
    setup.installed.name = bundleID;
    setup.isRunning = running;
    return setup;
}

// Keeps the order of the setups, so a comparison checks the sequence of the tiles as well as the
// choice.
std::vector<std::string> ids(const std::vector<BrowserSetup>& setups) {
    std::vector<std::string> result;
    for (const auto& setup : setups) result.push_back(setup.id());
    return result;
}

TEST(BrowsersStepFeatured, PicksAtMostFourInTheOrderOfPreference) {
    using List = std::vector<std::string>;
    // `all` comes running first, then by name, as the browser setup lists them.
    const std::vector<BrowserSetup> six{browser("b", true), browser("e", true), browser("a"),
                                        browser("c"),       browser("d"),       browser("f")};
    // `defaultBrowser`, `recent` and `expected` hold IDs. `recent` runs from the most recent tab's
    // browser backwards.
    struct Case {
        const char* what;
        std::vector<BrowserSetup> all;
        std::optional<std::string> defaultBrowser;
        List recent;
        List expected;
    };
    // The order is running, default, recent, then the rest of `all`, with no browser twice and a
    // stop at four. With default "d" and recent "b", "d", "c", the running "b" and "e" come first,
    // "d" is third, and the recent list skips "b" and "d" to give "c".
    const Case cases[] = {
        {"no browser", {}, "a", {"a"}, {}},
        {"three installed are all shown", {browser("x"), browser("y"), browser("z")}, std::nullopt, {}, {"x", "y", "z"}},
        {"running, the default, the most recent tab's browser", six, "d", {"f", "a"}, {"b", "e", "d", "f"}},
        {"a recent browser already chosen gives way to the next", six, "d", {"b", "d", "c"}, {"b", "e", "d", "c"}},
        {"without recent tabs the rest fill up in order", six, "d", {}, {"b", "e", "d", "a"}},
        {"a running default browser appears once", six, "e", {}, {"b", "e", "a", "c"}},
        {"no default browser", six, std::nullopt, {"f"}, {"b", "e", "f", "a"}},
        {"a default that is no listed browser is skipped", six, "com.other", {}, {"b", "e", "a", "c"}},
        {"recent tabs of an unlisted browser count for nothing", six, std::nullopt, {"zz", "c"}, {"b", "e", "c", "a"}},
        {"five running: the first four", {browser("p", true), browser("q", true), browser("r", true),
                                          browser("s", true), browser("t", true)},
         "t", {"t"}, {"p", "q", "r", "s"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(BrowsersStep::featured(c.all, c.defaultBrowser, c.recent)), c.expected) << c.what;
}

TEST(BrowsersStepFeatured, TheCountLineNamesTheBrowsersLeftOut) {
    EXPECT_EQ(BrowsersStep::countLine(0), "Settings › Browsers has every one, whenever you like.");
    // The argument is the number left out, not the number installed: six browsers with four tiles
    // give 2.
    EXPECT_EQ(BrowsersStep::countLine(2),
              "2 more are set up the first time you open them. Settings › Browsers has every one.");
}

TEST(BrowserTileControl, ShowsWhatTheBrowserStillNeeds) {
    using Automation = Permissions::Automation;
    // An empty `automation` differs from notAsked: it goes straight on to the folder check.
    struct Case {
        std::optional<Automation> automation;
        bool folderNeeded, folderReads;
        BrowserTile::Shows expected;
    };
    // Automation is settled before the folder: notAsked with an unread folder still shows
    // automation. `folderReads` counts only when `folderNeeded` is true, so allowed with false,
    // false is ready.
    const Case cases[] = {
        {Automation::notAsked, true, false, BrowserTile::Shows::automation},
        {Automation::denied, false, false, BrowserTile::Shows::automation},
        {Automation::allowed, true, false, BrowserTile::Shows::allowFolder},
        {Automation::allowed, true, true, BrowserTile::Shows::ready},
        {Automation::allowed, false, false, BrowserTile::Shows::ready},
        {std::nullopt, false, false, BrowserTile::Shows::ready},
        {std::nullopt, true, false, BrowserTile::Shows::allowFolder},
    };
    for (const Case& c : cases) {
        // A new setup for each case keeps fields from the case before out of the result.
        BrowserSetup setup = browser("x");
        setup.automation = c.automation;
        setup.folderNeeded = c.folderNeeded;
        setup.folderReads = c.folderReads;
        EXPECT_EQ(BrowserTile::shows(setup), c.expected);
    }
}

class BrowsersStepTest : public testing::WelcomeFixture {};

TEST_F(BrowsersStepTest, NoBrowserInstalledSaysSo) {
    BrowsersStep step({}, {}, services());
    EXPECT_TRUE(step.tiles().empty());
    EXPECT_EQ(step.emptyText(), "No browser was found. Norvale lists any app that opens web links.");
    // With nothing installed nothing is left out either, so this is the line for a count of 0.
    EXPECT_EQ(step.countText(), "Settings › Browsers has every one, whenever you like.");
}

TEST_F(BrowsersStepTest, TilesFollowTheInstalledBrowsersAndTheDefault) {
    // Listed out of order on purpose of the check: the expected tiles can't come from the order of
    // installing. Vivaldi runs, Firefox is the default, Safari is recent, and Brave comes first by
    // name among Brave Browser, Google Chrome and Microsoft Edge.
    const char* names[][2] = {{"com.google.Chrome", "Google Chrome"}, {"org.mozilla.firefox", "Firefox"},
                              {"com.brave.Browser", "Brave Browser"}, {"com.apple.Safari", "Safari"},
                              {"com.microsoft.edgemac", "Microsoft Edge"}, {"com.vivaldi.Vivaldi", "Vivaldi"}};
    for (auto& [id, name] : names) install(id, name);
    run("com.vivaldi.Vivaldi", "Vivaldi");
    desktop().setDefaultHandler("https", "org.mozilla.firefox");
    recent = {"com.apple.Safari"};
    // Built last, because the tiles are read right after construction and must already reflect the
    // apps, the default and the recent tabs.
    BrowsersStep step({}, {}, services());
    std::vector<std::string> shown;
    for (BrowserTile* tile : step.tiles()) shown.push_back(tile->setup().id());
    EXPECT_EQ(shown, (std::vector<std::string>{"com.vivaldi.Vivaldi", "org.mozilla.firefox", "com.apple.Safari",
                                               "com.brave.Browser"}));
    EXPECT_EQ(step.countText(), "2 more are set up the first time you open them. Settings › Browsers has every one.");
}

TEST_F(BrowsersStepTest, TheStepReadsThePermissionsOnlyWhileOnScreen) {
    install("com.google.Chrome", "Google Chrome");
    auto holder = std::make_unique<QWidget>();
    // `holder` is the Qt parent: it deletes the step, and showing or hiding it shows or hides the
    // step. The step joins before show(), since a child added to a visible parent stays hidden
    // until shown itself.
    auto* step = new BrowsersStep({}, {}, services(), holder.get());
    holder->show();
    desktop().setTrusted(true);
    loop.advance(1.0);
    EXPECT_TRUE(permissions.accessibility()) << "read once a second while shown";
    holder->hide();
    // Trust is withdrawn while the step is hidden. A reading in the next three simulated seconds
    // would turn accessibility() false, so the old true value is the proof that none took place.
    desktop().setTrusted(false);
    loop.advance(3.0);
    EXPECT_TRUE(permissions.accessibility()) << "no reading once the step left the screen";
    (void)step;
}

}  // namespace
}  // namespace norvale
