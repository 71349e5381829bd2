/*
 * Checks which controls a browser's row offers for each state of its setup, and what pressing them
 * does. Most tests first bring the simulated Mac into a state, then take a setup from it, build a
 * control or row from that setup, and look at its texts or click its buttons. The order matters,
 * because a setup holds what was true when it was built. Work started by a click or a probe shows
 * its result once the loop has run.
 */
#include "ViewKit/BrowserRow.h"

#include "BrowserSetupFixture.h"
#include "Platform/AppleEvents.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/AutomationControl.h"
#include "ViewKit/FolderControl.h"
#include "ViewKit/StateChip.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Automation = Permissions::Automation;
using Shows = AutomationControl::Shows;

const char* const chromeID = "com.google.Chrome";

TEST(AutomationControlShows, OneControlPerAutomationState) {
    struct Case {
        std::optional<Automation> automation;
        Shows expected;
    };
    // The choice depends on the automation state alone here; the other setup fields keep their
    // defaults. Having no automation state leads to the folder control, and notAsked and unknown
    // share the same button.
    const Case cases[] = {
        {std::nullopt, Shows::folder},
        {Automation::allowed, Shows::allowedChip},
        {Automation::denied, Shows::openSystemSettings},
        {Automation::notAsked, Shows::allow},
        {Automation::unknown, Shows::allow},
        {Automation::notRunning, Shows::openAndAllow},
        {Automation::unresponsive, Shows::notAnsweringChip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutomationControl::shows(BrowserSetup{.automation = c.automation}), c.expected)
            << int(c.expected);
}

class BrowserRowTest : public testing::BrowserSetupFixture {
protected:
    // Chrome is installed but neither running nor given a Local State file, so each test starts
    // from automation notRunning and a folder that can't be read.
    BrowserRowTest() { install(chromeID, "Chrome"); }

    // Reads the state afresh on each call, so call it after storeAutomation or
    // writeChromeLocalState, not before.
    BrowserSetup chrome() { return setupOf(chromeID); }
    // The tracker's stored state, as it would be after a probe.
    void storeAutomation(int status) {
        // The browser has to run before the probe, since the tracker records notRunning for one
        // that isn't there, whatever status the scripting side would give.
        run(chromeID, "Chrome");
        scripting().setAutomation(chromeID, status);
        permissions.update();
        // The probe's answer arrives through the loop; without this a setup built next could still
        // show the state from before it.
        loop.runUntilIdle();
    }

    // The desktop records calls of several kinds in one list; only the opened addresses are kept,
    // in the order they were made.
    std::vector<std::string> openedURLs() {
        std::vector<std::string> urls;
        for (const auto& call : desktop().calls())
            if (call.kind == sim::SimDesktop::CallKind::openURL) urls.push_back(call.name);
        return urls;
    }

    // Collects from the whole tree below the view, as findChildren goes through nested widgets. A
    // chip is known by its accessible name, the others by their text. Whether a widget is visible
    // plays no part, so a text found here shows that the widget exists, not that the user sees it.
    static std::vector<std::string> texts(const QWidget& view) {
        std::vector<std::string> found;
        for (auto* label : view.findChildren<QLabel*>()) found.push_back(label->text().toStdString());
        for (auto* chip : view.findChildren<StateChip*>()) found.push_back(chip->accessibleName().toStdString());
        for (auto* button : view.findChildren<QPushButton*>()) found.push_back(button->text().toStdString());
        return found;
    }
    // The whole text has to match; a part of a longer label doesn't count.
    static bool shows(const QWidget& view, const std::string& text) {
        auto all = texts(view);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(BrowserRowTest, ANotRunningBrowserOffersToOpenItAndAsk) {
    BrowserSetup setup = chrome();
    ASSERT_EQ(setup.automation, Automation::notRunning);
    AutomationControl control(setup, stores());
    ASSERT_NE(control.button(), nullptr);
    EXPECT_EQ(control.button()->text(), "Open and Allow…");

    // The first status is what holds before the question, the second what the user's answer turns
    // it into.
    scripting().setAutomation(chromeID, ae::wouldRequireUserConsent, ae::noError);
    QTest::mouseClick(control.button(), Qt::LeftButton);
    // This run only gets the browser started. The question waits for kOpenWait, so the clock has
    // to be moved on and the loop run again before a prompt can be counted.
    loop.runUntilIdle();
    EXPECT_EQ(platform::workspace().runningApplications(chromeID).size(), 1u);
    loop.advance(BrowserSetup::kOpenWait);
    loop.runUntilIdle();
    EXPECT_EQ(scripting().automationPrompts(chromeID), 1);
    EXPECT_EQ(permissions.automation().at(chromeID), Automation::allowed);
}

TEST_F(BrowserRowTest, ABrowserNotAskedYetOffersAllowWhichPutsUpTheQuestion) {
    // Chrome is running by now, so the button can ask at once, with no opening and no wait in
    // between.
    storeAutomation(ae::wouldRequireUserConsent);
    AutomationControl control(chrome(), stores());
    ASSERT_NE(control.button(), nullptr);
    EXPECT_EQ(control.button()->text(), "Allow…");

    QTest::mouseClick(control.button(), Qt::LeftButton);
    loop.runUntilIdle();
    EXPECT_EQ(scripting().automationPrompts(chromeID), 1);
    EXPECT_EQ(permissions.automation().at(chromeID), Automation::allowed);
}

TEST_F(BrowserRowTest, ADeniedBrowserSendsTheUserToTheAutomationPane) {
    storeAutomation(ae::notPermitted);
    AutomationControl control(chrome(), stores());
    ASSERT_NE(control.button(), nullptr);
    EXPECT_EQ(control.button()->text(), "Open System Settings");
    EXPECT_EQ(control.button()->toolTip(), "Turned down once. Allow it again under Privacy & Security › Automation.");

    // No loop run is needed here: the address is already among the desktop's calls when the click
    // returns.
    QTest::mouseClick(control.button(), Qt::LeftButton);
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{*SystemSettingsPane::address(SystemSettingsPane::automation)}));
    EXPECT_EQ(scripting().automationPrompts(chromeID), 0) << "a refusal is never asked again from here";
}

TEST_F(BrowserRowTest, AllowedAndUnresponsiveBrowsersShowAChipAndNoButton) {
    struct Case {
        Automation automation;
        std::string chip;
    };
    const Case cases[] = {
        {Automation::allowed, "Allowed"},
        {Automation::unresponsive, "Not answering"},
    };
    for (const Case& c : cases) {
        BrowserSetup setup = chrome();
        // The state is written straight into the setup, so both cases run without a probe and the
        // tracker has no say in them.
        setup.automation = c.automation;
        AutomationControl control(setup, stores());
        EXPECT_EQ(control.button(), nullptr);
        auto chips = control.findChildren<StateChip*>();
        ASSERT_EQ(chips.size(), 1u);
        EXPECT_EQ(chips[0]->accessibleName().toStdString(), c.chip);
    }
}

TEST_F(BrowserRowTest, AFolderThatCannotBeReadOffersThePanelAndFullDiskAccess) {
    BrowserSetup setup = chrome();
    // No Local State was written, so the folder is needed and can't be read, which is the
    // condition for the two buttons.
    ASSERT_TRUE(FolderControl::offersButtons(setup));
    FolderControl control(setup, stores());
    ASSERT_NE(control.allowFolderButton(), nullptr);
    EXPECT_EQ(control.allowFolderButton()->text(), "Allow Folder…");
    EXPECT_EQ(control.allowFolderButton()->toolTip(),
              "Press Allow in the panel that opens inside Chrome’s folder. Nothing there is changed.");
    EXPECT_EQ(control.fullDiskAccessButton()->toolTip(), "The other way: give Norvale Full Disk Access.");

    QTest::mouseClick(control.allowFolderButton(), Qt::LeftButton);
    auto panels = mac.services().openPanel().shown();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].directory, home / "Library/Application Support/Google/Chrome");

    QTest::mouseClick(control.fullDiskAccessButton(), Qt::LeftButton);
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{*SystemSettingsPane::address(SystemSettingsPane::allFiles)}));
}

TEST_F(BrowserRowTest, AGrantedFolderIsReady) {
    // An empty profile list in the file is enough to count as readable. It has to be written
    // before chrome() builds the setup.
    writeChromeLocalState();
    FolderControl control(chrome(), stores());
    EXPECT_EQ(control.allowFolderButton(), nullptr);
    EXPECT_TRUE(shows(control, "Ready"));
}

TEST_F(BrowserRowTest, AnAllowedBrowserWithAnUnreadableFolderGetsTheFolderLine) {
    // Automation is settled but the folder isn't, the one combination in which the row grows a
    // second line.
    storeAutomation(ae::noError);
    BrowserRow row(chrome(), false, stores());
    ASSERT_NE(row.automationControl(), nullptr);
    EXPECT_TRUE(shows(*row.mainLine(), "Allowed"));
    ASSERT_NE(row.folderLine(), nullptr);
    EXPECT_TRUE(shows(*row.folderLine(), "Its profile folder, for the profiles that aren’t open."));
    EXPECT_TRUE(shows(*row.folderLine(), "Allow Folder…"));
    EXPECT_TRUE(shows(*row.folderLine(), "Full Disk Access…"));
}

TEST_F(BrowserRowTest, ADeniedBrowserKeepsTheFolderLineHidden) {
    // The folder is just as unreadable as in the test above; the refusal alone keeps its line
    // away.
    storeAutomation(ae::notPermitted);
    BrowserRow row(chrome(), false, stores());
    EXPECT_TRUE(shows(*row.mainLine(), "Open System Settings"));
    EXPECT_EQ(row.folderLine(), nullptr);
}

TEST_F(BrowserRowTest, ABrowserNotMetYetIsReady) {
    // Nova isn't in the catalogue, so its setup has no automation state and needs no folder. That
    // leaves the row with a chip in place of a control.
    install("com.example.nova", "Nova");
    BrowserRow row(setupOf("com.example.nova"), false, stores());
    EXPECT_EQ(row.automationControl(), nullptr);
    ASSERT_NE(row.readyChip(), nullptr);
    EXPECT_TRUE(shows(row, "Set up the first time it runs."));
    EXPECT_TRUE(shows(row, "Nova"));
}

TEST_F(BrowserRowTest, CompactRowsAreTighter) {
    // With the folder readable and Automation allowed there is no folder line, so the row's height
    // is the main line plus its margins: 34 + 2 × 1 = 36 when compact, 40 + 2 × 6 = 52 otherwise.
    writeChromeLocalState();
    storeAutomation(ae::noError);
    for (bool compact : {true, false}) {
        BrowserRow row(chrome(), compact, stores());
        row.adjustSize();
        EXPECT_EQ(row.mainLine()->height(), compact ? 34 : 40);
        EXPECT_EQ(row.height(), (compact ? 34 : 40) + 2 * (compact ? 1 : 6));
    }
}

}  // namespace
}  // namespace norvale
