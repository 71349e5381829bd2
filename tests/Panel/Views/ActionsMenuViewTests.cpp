/*
 * Checks the actions menu from its panel down to single line widgets. The view inside the panel
 * shows the lines of the panel model: open() toggles the menu in the model, sizes the panel for
 * the selected row's lines and brings it forward. The tests then compare the view's lines with the
 * model's and click the widgets. Later changes in the model are looked for in the view only after
 * the loop has run.
 */
#include "Panel/Views/ActionsMenuView.h"

#include "Panel/PanelMetrics.h"
#include "Panel/PanelModelFixture.h"
#include "Panel/Views/ActionsMenuPanel.h"
#include "Platform/Pasteboard.h"
#include "Platform/Platform.h"
#include "ViewKit/GlassView.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

TEST(ActionsMenuPanel, TheChildPanelIsASmallGlassPanelThatNeverTakesTheKeyboard) {
    ActionsMenuPanel panel(nullptr);
    // 44 points hold a single line: 32 for the line and the same 12 that open() adds.
    EXPECT_EQ(panel.frame().size, (Size{276, 44}));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_NE(dynamic_cast<GlassView*>(panel.contentView()), nullptr);
    EXPECT_FALSE(panel.isVisible());
}

class ActionsMenuViewTest : public testing::PanelModelFixture {
protected:
    ActionsMenuViewTest() {
        showTabs({tab("1", "Plan"), tab("2", "Mail"), tab("3", "News")});
        loop.runUntilIdle();
    }

    ActionsMenuView& view() { return panel.view(); }
    // The lines on screen, in order, as their ids.
    Strings shownIDs() {
        Strings ids;
        for (const auto& line : view().lines()) ids.push_back(line.id);
        return ids;
    }
    // The line widget at `index` in the stack, laid out.
    QWidget* lineWidget(std::size_t index) {
        // Activating the layout sets positions and sizes now, so that height() and y() can be read
        // without waiting for the event loop.
        view().layout()->activate();
        QLayoutItem* item = view().layout()->itemAt(int(index));
        return item ? item->widget() : nullptr;
    }
    std::size_t indexOf(const std::string& id) {
        const auto& lines = view().lines();
        // Gives the number of lines when no line has this id, so callers check it against size()
        // before using it.
        return std::size_t(std::ranges::find(lines, id, &PanelModel::Action::id) - lines.begin());
    }
    void open() {
        model->toggleActions();
        const auto lines = model->actions(*model->selected());
        // Each line is 32 high, plus 12 over the whole menu: three lines make 108. The first line
        // sits at y 6, half of the 12.
        panel.setFrame(Rect{{100, 100}, {PanelMetrics::menuWidth(lines, panel.textWidths()), double(lines.size()) * 32 + 12}});
        panel.orderFront();
    }

    ActionsMenuPanel panel{model};
};

TEST_F(ActionsMenuViewTest, ItShowsTheLinesOfTheRowItWasOpenedForWithTheHighlightedOne) {
    // Without a row to act on: one line that says there is nothing to do, as narrow as the menu gets.
    EXPECT_TRUE(view().lines().empty());
    EXPECT_EQ(view().layout()->count(), 1);
    auto* nothing = qobject_cast<QLabel*>(lineWidget(0));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->text(), "Nothing to do here");
    EXPECT_EQ(nothing->height(), 32);
    EXPECT_EQ(view().menuWidth(), 276);
    open();
    Strings expected;
    for (const auto& line : model->actions(*model->selected())) expected.push_back(line.id);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shownIDs(), expected);
    EXPECT_EQ(view().highlighted(), 0);
    EXPECT_EQ(view().layout()->count(), int(expected.size()));
    ASSERT_NE(lineWidget(0), nullptr);
    EXPECT_EQ(lineWidget(0)->height(), 32);
    EXPECT_EQ(lineWidget(0)->y(), 6);

    model->setActionSelection(1);
    loop.runUntilIdle();
    EXPECT_EQ(view().highlighted(), 1) << "the view follows the highlight";
    EXPECT_EQ(view().menuWidth(), PanelMetrics::menuWidth(model->actions(*model->selected()), panel.textWidths()));
}

TEST_F(ActionsMenuViewTest, AClickOnAnEnabledLineClosesTheMenuAndRunsIt) {
    open();
    const std::size_t copy = indexOf("copy");
    ASSERT_LT(copy, view().lines().size());
    // The model closes the menu and the address is copied during the click; the view's lines are
    // checked only once the loop has run.
    QTest::mouseClick(lineWidget(copy), Qt::LeftButton);
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_EQ(platform::pasteboard().string(), std::optional<std::string>("https://example.com/"));
    loop.runUntilIdle();
    EXPECT_TRUE(view().lines().empty());
}

TEST_F(ActionsMenuViewTest, AClickOnADisabledLineDoesNothing) {
    open();
    const std::size_t close = indexOf("close");
    ASSERT_LT(close, view().lines().size());
    // Were the line enabled, the click below would close the menu and the test would no longer be
    // about a disabled line.
    ASSERT_FALSE(view().lines()[close].enabled) << "the scripted browser can't close tabs";
    QTest::mouseClick(lineWidget(close), Qt::LeftButton);
    EXPECT_TRUE(model->actionsOpen());
    loop.runUntilIdle();
    EXPECT_EQ(view().lines().size(), model->actions(*model->selected()).size());
}

}  // namespace
}  // namespace norvale
