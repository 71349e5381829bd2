// A right click on the real search panel: the panel offers it to the controller first, which finds the
// row under it in the panel's list and shows the row's lines as a context menu.

#include "Panel/PanelController.h"
#include "Panel/PanelModelFixture.h"
#include "Panel/Views/SwitcherPanel.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

// Counts the clicks that get through to it.
class ClickCounter : public QWidget {
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

class PanelContextClick : public testing::PanelModelFixture {
protected:
    PanelContextClick() {
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 875}}}});
        desktop().setPointer({700, 450});
        desktop().setReduceMotion(true);
        showTabs({tab("1", "Plan"), tab("2", "Mail"), tab("3", "News")});
        // The search panel with a list under a top area of 56 points: a scroll view over its rows.
        controller.makePanel = [this](Appearance) {
            auto panel = std::make_unique<SwitcherPanel>(Rect{{0, 0}, {750, 258}});
            auto* content = new QWidget;
            auto* list = new QScrollArea(content);
            list->setFrameShape(QFrame::NoFrame);
            list->setGeometry(0, 56, 750, 166);
            document = new ClickCounter;
            document->resize(750, 26 + 3 * 44);
            list->setWidget(document);
            panel->setContentView(content);
            return std::unique_ptr<PanelWindow>(std::move(panel));
        };
        controller.show();
        loop.runUntilIdle();
    }

    SwitcherPanel& panel() { return dynamic_cast<SwitcherPanel&>(*controller.window()); }
    void rightClick(QPoint point) { QTest::mouseClick(panel().windowHandle(), Qt::RightButton, {}, point); }

    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = history, .store = store, .installed = installed}};
    ClickCounter* document = nullptr;
};

TEST_F(PanelContextClick, ARightClickOnARowShowsItsLinesWithTheRowAsTheMenusTarget) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    const std::string second = model->sections().at(0).items.at(1).id();
    std::optional<std::string> target;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        opened = popup != nullptr;
        target = model->menuItem();
        if (popup) QTest::keyClick(popup, Qt::Key_Escape);
    });
    // The list starts 56 points down; its header takes 26 points, so 80 points into it is the second row.
    rightClick(QPoint(300, 56 + 80));
    EXPECT_TRUE(opened);
    EXPECT_EQ(target, second);
    EXPECT_EQ(model->menuItem(), std::nullopt) << "the target goes with the menu";
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(document->clicks, 0) << "the click went to the menu, not the list";
    EXPECT_TRUE(controller.isShown()) << "the menu leaves the panel open";
}

TEST_F(PanelContextClick, AnotherWindowTakingTheKeyboardWhileTheMenuIsOpenHidesThePanelForGood) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    QWidget other;
    other.resize(200, 100);
    QTimer::singleShot(0, [&] {
        other.show();
        other.activateWindow();
        (void)QTest::qWaitForWindowActive(&other);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    rightClick(QPoint(300, 56 + 80));
    loop.runUntilIdle();
    EXPECT_FALSE(controller.isShown());
    EXPECT_FALSE(panel().isActiveWindow()) << "the panel doesn't take the keyboard back";
}

TEST_F(PanelContextClick, ARightClickOnTheHeaderOrOutsideTheListGoesToTheViews) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    rightClick(QPoint(300, 56 + 10));
    EXPECT_EQ(document->clicks, 1) << "on the section's header";
    rightClick(QPoint(300, 20));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(document->clicks, 1);
}

}  // namespace
}  // namespace norvale
