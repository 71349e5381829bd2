/*
 * Drives a real SettingsView the way a user would, through sidebar rows, the back and forward
 * buttons, the search query and posted notifications, and then looks at its section, history and
 * page. make() builds and shows the view for a test, and the helpers read its sidebar by
 * accessible name. Checks of the page on screen come after settle(), while the section and the
 * window title are also checked straight after a change.
 */
#include "SettingsFixture.h"

#include "Runtime/NotificationCenter.h"
#include "Settings/BrowserSettings.h"
#include "Settings/GeneralSettings.h"
#include "Settings/PermissionSettings.h"
#include "Settings/PinSettings.h"
#include "Settings/SettingsOpener.h"
#include "Settings/SettingsView.h"
#include "ViewKit/SidebarRow.h"

#include <QTest>

namespace norvale {
namespace {

using Case = SettingsSection::Case;
using Sections = std::vector<SettingsSection>;

class SettingsViewTest : public testing::SettingsFixture {
protected:
    // Replaces any earlier view and settles before returning, so the caller finds the first page
    // in place.
    SettingsView& make(SettingsSection section = Case::general) {
        view = std::make_unique<SettingsView>(section, services());
        view->resize(940, 640);
        view->show();
        settle();
        return *view;
    }

    // Matches by prefix because a search result's name goes on with its section, as in "Read Tor
    // Browser, Browsers". The first match in sidebar order wins, so "Pins" finds the section's row
    // ahead of "Pins open with, Shortcuts".
    SidebarRow* row(const std::string& title) {
        for (SidebarRow* candidate : view->sidebarRows())
            if (candidate->accessibleName().startsWith(QString::fromStdString(title))) return candidate;
        ADD_FAILURE() << "no sidebar row " << title;
        return nullptr;
    }

    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        for (SidebarRow* candidate : view->sidebarRows()) names.push_back(candidate->accessibleName().toStdString());
        return names;
    }

    // Lives as long as the test unless the view is given a parent widget that dies sooner. In that
    // case the test must release it, or it would be deleted twice.
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, TheSidebarListsTheSectionsWithTheOneOnScreenSelected) {
    make();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"General", "Browsers", "Shortcuts", "Pins", "Permissions", "About"}));
    EXPECT_TRUE(row("General")->isSelected());
    EXPECT_FALSE(row("Pins")->isSelected());
    EXPECT_NE(dynamic_cast<GeneralSettings*>(view->page()), nullptr);
    EXPECT_FALSE(view->backButton()->isEnabled());
    EXPECT_FALSE(view->forwardButton()->isEnabled());
}

TEST_F(SettingsViewTest, SidebarRowsAndTheBackAndForwardButtonsWalkTheHistory) {
    make();
    click(row("Pins"));
    settle();
    click(row("About"));
    settle();
    // Two steps without settling between them: from About at place 2 to Pins at 1, then to General
    // at 0.
    click(view->backButton());
    click(view->backButton());
    settle();
    EXPECT_EQ(view->section(), SettingsSection(Case::general));
    EXPECT_FALSE(view->backButton()->isEnabled());
    EXPECT_TRUE(view->forwardButton()->isEnabled());
    // Choosing a section after going back drops what lay ahead. Pins and About leave the history,
    // and Browsers takes place 1.
    click(row("Browsers"));
    settle();
    EXPECT_EQ(view->history(), (Sections{Case::general, Case::browsers}));
    EXPECT_EQ(view->place(), 1u);
    EXPECT_FALSE(view->forwardButton()->isEnabled());
    EXPECT_TRUE(row("Browsers")->isSelected());
    EXPECT_NE(dynamic_cast<BrowserSettings*>(view->page()), nullptr);
}

TEST_F(SettingsViewTest, TheNotificationShowsItsSectionAndIgnoresAnyOtherObject) {
    make();
    // The payload must be a SettingsSection. Text that spells a raw value is ignored, and so is a
    // post with no payload.
    NotificationCenter::shared().post(SettingsOpener::showSettingsSection, std::string("pins"));
    NotificationCenter::shared().post(SettingsOpener::showSettingsSection);
    EXPECT_EQ(view->section(), SettingsSection(Case::general));
    NotificationCenter::shared().post(SettingsOpener::showSettingsSection, SettingsSection(Case::pins));
    // The second post names the section already on screen, so it adds no entry to the history.
    NotificationCenter::shared().post(SettingsOpener::showSettingsSection, SettingsSection(Case::pins));
    settle();
    EXPECT_EQ(view->history(), (Sections{Case::general, Case::pins}));
    EXPECT_NE(dynamic_cast<PinSettings*>(view->page()), nullptr);
}

TEST_F(SettingsViewTest, AResultOnAnotherPageOpensThatPageAndKeepsTheSearch) {
    make();
    view->setQuery("tor");
    settle();
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Read Tor Browser, Browsers"});
    click(row("Read Tor Browser"));
    settle();
    EXPECT_EQ(view->section(), SettingsSection(Case::browsers));
    EXPECT_EQ(view->history(), (Sections{Case::general, Case::browsers}));
    EXPECT_EQ(view->query(), "tor");
    // The sidebar still shows the result and not the six sections, because opening a result leaves
    // the query alone.
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Read Tor Browser, Browsers"});
    EXPECT_NE(dynamic_cast<BrowserSettings*>(view->page()), nullptr);
    EXPECT_NE(view->page()->findChild<QWidget*>(QStringLiteral("readTor")), nullptr);
}

TEST_F(SettingsViewTest, ASectionsOwnEntryIsSelectedWhileItsPageIsOnScreen) {
    make(Case::pins);
    view->setQuery("pins");
    settle();
    // A section's own entry is named by its title alone, while a setting's entry also names its
    // section.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Pins", "Pins open with, Shortcuts"}));
    EXPECT_TRUE(row("Pins")->isSelected());
    EXPECT_FALSE(row("Pins open with")->isSelected());
}

TEST_F(SettingsViewTest, ASearchOfSpacesShowsThatNothingWasFound) {
    make();
    // One space is a query without words, so it finds nothing, yet it is not empty. Only the empty
    // query brings back the six sections.
    view->setQuery(" ");
    settle();
    EXPECT_TRUE(view->sidebarRows().isEmpty());
    EXPECT_EQ(view->noResultsText(), QStringLiteral("No results for “ ”"));
    view->setQuery("");
    settle();
    EXPECT_EQ(view->sidebarRows().size(), 6);
}

TEST_F(SettingsViewTest, AStartOnPermissionsShowsThatPageAndItsButtonGoesToBrowsers) {
    // Chrome is installed and not running: it needs attention.
    install("com.google.Chrome", "Chrome");
    make(Case::permissions);
    ASSERT_NE(dynamic_cast<PermissionSettings*>(view->page()), nullptr);
    click(find<QAbstractButton>(view->page(), "showBrowsers"));
    settle();
    EXPECT_EQ(view->section(), SettingsSection(Case::browsers));
    // The history begins with the section the view was opened on, not with General.
    EXPECT_EQ(view->history(), (Sections{Case::permissions, Case::browsers}));
}

TEST_F(SettingsViewTest, ThePermissionsAreReadEverySecondOnlyWhileAPageShowingThemIsOnScreen) {
    make(Case::browsers);
    EXPECT_TRUE(permissions.accessibility()) << "read at once";
    desktop().setTrusted(false);
    // One second passes on the loop, enough for one new reading to pick up the lost permission.
    loop.advance(1.0);
    EXPECT_FALSE(permissions.accessibility());
    view->show(Case::general);
    settle();
    desktop().setTrusted(true);
    loop.advance(3.0);
    EXPECT_FALSE(permissions.accessibility()) << "no reading while General shows";
    // Steps back in the history from General to Browsers. The loop is not advanced afterwards, so
    // the reading must come from the page change itself.
    view->go(-1);
    settle();
    EXPECT_TRUE(permissions.accessibility()) << "read at once on coming back";
}

TEST_F(SettingsViewTest, TheHostWindowIsTitledAfterTheSection) {
    QWidget window;
    // The view takes its title to the parent's window already on construction, without being
    // shown.
    view = std::make_unique<SettingsView>(SettingsSection(Case::about), services(), &window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("About"));
    view->show(Case::shortcuts);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Shortcuts"));
    (void)view.release();  // the window owns it
}

}  // namespace
}  // namespace norvale
