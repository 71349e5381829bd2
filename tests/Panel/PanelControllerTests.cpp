/*
 * Checks how the panel is placed, shown, resized, hidden and fed with keys, using recording fakes
 * for the windows. The geometry functions are pure and tested from tables; the rest goes through
 * PanelControllerTest, whose factories give FakePanel and FakeMenu objects to the controller and
 * keep plain pointers to them. A test drives the controller, the model or a window callback, then
 * reads what the fakes recorded. Delays pass when the test advances the loop, and a fade ends only
 * when it calls endFade, so a half-finished hide can be examined.
 */
#include "Panel/PanelController.h"

#include "Panel/PanelMetrics.h"

#include "Panel/PanelModelFixture.h"
#include "Runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {
namespace {

constexpr std::uint64_t option = 0x80000;
constexpr std::uint16_t leftOptionKey = 58;

Screen screen(Rect frame, Rect visible) { return Screen{.frame = frame, .visibleFrame = visible}; }

// The left edge is the middle of the visible frame less half the width: 720 - 375 = 345. The top
// lies 0.58 of the visible height plus 237.5 above its bottom, for 900 points 522 + 237.5 = 759.5,
// and y is that less the panel's height: 759.5 - 164 = 595.5.
TEST(PanelPlacement, ThePanelSitsHighOnTheVisibleFrameUnderThePointer) {
    const Screen laptop = screen({{0, 0}, {1440, 900}}, {{0, 0}, {1440, 900}});
    // Here the formula gives 232 + 237.5 = 469.5, beyond the screen's 400, so the cap of 16 points
    // under the top takes over: 384 - 164 = 220.
    const Screen small = screen({{0, 0}, {1440, 400}}, {{0, 0}, {1440, 400}});
    // The negative origin and a visible frame 25 points shorter than the whole one make a
    // forgotten origin or a mix-up of the two frames change the result: the top is -200 + 611.9 +
    // 237.5 = 649.4.
    const Screen second = screen({{1440, -200}, {1920, 1080}}, {{1440, -200}, {1920, 1055}});
    struct Case {
        const char* what;
        std::vector<Screen> screens;
        std::optional<Screen> main;
        Point pointer;
        double height;
        std::optional<Rect> frame;
    };
    const Case cases[] = {
        {"1440 x 900: top at 759.5", {laptop}, laptop, {700, 450}, 164, Rect{{345, 595.5}, {750, 164}}},
        {"a low screen keeps 16 points under its top", {small}, small, {10, 10}, 164, Rect{{345, 220}, {750, 164}}},
        {"the pointer's screen, centred on its visible frame", {laptop, second}, laptop, {2000, 300}, 200,
         Rect{{1440 + 960 - 375, -200 + 0.58 * 1055 + 237.5 - 200}, {750, 200}}},
        {"off every screen: the main one", {laptop, second}, second, {-50, -50}, 164,
         Rect{{1440 + 960 - 375, -200 + 0.58 * 1055 + 237.5 - 164}, {750, 164}}},
        {"no screen at all", {}, std::nullopt, {0, 0}, 164, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = PanelController::placement(c.screens, c.main, c.pointer, c.height);
        ASSERT_EQ(frame.has_value(), c.frame.has_value());
        if (!frame) continue;
        EXPECT_DOUBLE_EQ(frame->origin.x, c.frame->origin.x);
        EXPECT_DOUBLE_EQ(frame->origin.y, c.frame->origin.y);
        EXPECT_EQ(frame->size, c.frame->size);
    }
}

TEST(PanelPlacement, FittingKeepsTheTopEdge) {
    EXPECT_EQ(PanelController::fitted({{345, 595.5}, {750, 164}}, 258), (Rect{{345, 501.5}, {750, 258}}));
}

// Every character of a title 7 points wide, of a key cap 6.
struct FixedWidths final : TextWidths {
    double body(std::string_view text) const override { return 7.0 * double(text.size()); }
    double caption(std::string_view text) const override { return 6.0 * double(text.size()); }
};

// The actions menu's child panel, keeping what it was told.
struct FakeMenu final : MenuPanel {
    Rect frame() const override { return shape; }
    void setFrame(const Rect& frame) override {
        shape = frame;
        ++placings;
    }
    bool isVisible() const override { return visible; }
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override { opacity = alpha; }
    void orderOut() override { visible = false; }
    void fadeIn(double seconds) override {
        opacity = 1;
        fadeIns.push_back(seconds);
    }
    const TextWidths& textWidths() const override { return widths; }

    FixedWidths widths;
    Rect shape{{0, 0}, {276, 44}};
    bool visible = false;
    double opacity = 1;
    int placings = 0;
    // The alpha it had when it was ordered front.
    std::vector<double> shownAt;
    std::vector<double> fadeIns;
};

// A panel window that keeps what it was told; its animations end when the test says so.
struct FakePanel final : PanelWindow {
    Rect frame() const override { return shape; }
    void setFrame(const Rect& frame) override { shape = frame; }
    bool isVisible() const override { return visible; }
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override { opacity = alpha; }
    // Leaves key alone: the tests set that switch themselves, and madeKey tells whether the
    // controller asked for the keyboard.
    void makeKeyAndOrderFront() override {
        visible = true;
        ++madeKey;
    }
    // Takes the child windows off screen too, as AppKit does, but keeps them in the list; only
    // removeChildWindow takes them out.
    void orderOut() override {
        visible = false;
        for (MenuPanel* child : children) child->orderOut();
    }
    bool isKeyWindow() const override { return visible && key; }
    void addChildWindow(MenuPanel& child) override {
        children.push_back(&child);
        // The cast holds because the fixture's makeMenu builds nothing but FakeMenu. The alpha is
        // noted at this moment, before any fade, so shownAt tells whether the menu came up clear
        // or opaque.
        auto& menu = static_cast<FakeMenu&>(child);
        menu.visible = true;
        menu.shownAt.push_back(menu.opacity);
    }
    void removeChildWindow(MenuPanel& child) override { std::erase(children, &child); }
    std::optional<double> listY(Point location) const override {
        clickedAt = location;
        return listAt;
    }
    // Runs the hook before returning, the way a real pop-up menu blocks its caller, so what the
    // hook does happens while the menu counts as open.
    void popUpMenu(const std::vector<PanelModel::Action>& lines, Point) override {
        menus.push_back(lines.size());
        if (whilePoppedUp) whilePoppedUp();
    }
    void enter(double seconds, double fromScale) override {
        opacity = 1;
        entrances.push_back(seconds);
        entranceScales.push_back(fromScale);
    }
    // Keeps the completion instead of calling it and leaves the alpha as it is, so the panel stays
    // in its hiding state until endFade.
    void fadeOut(double seconds, Completion done) override {
        fades.push_back(seconds);
        fadeDone = std::move(done);
    }
    // Finishes within the call, completion included, so a test sees the final frame right after an
    // animated fit.
    void animateFrame(const Rect& frame, double seconds, Completion done) override {
        shape = frame;
        resizes.push_back(seconds);
        done();
    }
    void endFade() {
        // The alpha falls to 0 even if the panel was shown again meanwhile; an alpha of 1 after
        // this call therefore comes from the completion.
        opacity = 0;
        // Empties fadeDone before the call, so a fade started by the completion keeps its own, and
        // a second endFade runs nothing.
        if (auto done = std::exchange(fadeDone, nullptr)) done();
    }

    Rect shape{{0, 0}, {750, 164}};
    bool visible = false;
    bool key = true;
    std::vector<MenuPanel*> children;
    std::optional<double> listAt;
    mutable std::optional<Point> clickedAt;
    std::vector<std::size_t> menus;
    std::function<void()> whilePoppedUp;
    double opacity = 1;
    int madeKey = 0;
    std::vector<double> entrances;
    std::vector<double> entranceScales;
    std::vector<double> fades;
    std::vector<double> resizes;
    Completion fadeDone;
};

// Sets up one 1440 x 900 screen with the pointer near its middle, so a 164-point panel lands at
// {345, 595.5}. No window exists until the controller calls a factory; panel and menu are null up
// to then.
class PanelControllerTest : public testing::PanelModelFixture {
protected:
    PanelControllerTest() {
        desktop().setScreens({screen({{0, 0}, {1440, 900}}, {{0, 0}, {1440, 900}})});
        desktop().setPointer({700, 450});
        // The controller owns what this returns. panel is a borrowed pointer to the latest one
        // built, and looks gets one entry per build, so its size shows whether a panel was reused.
        controller.makePanel = [this](Appearance look) {
            looks.push_back(look);
            auto made = std::make_unique<FakePanel>();
            panel = made.get();
            return made;
        };
        controller.makeMenu = [this] {
            ++menusMade;
            auto made = std::make_unique<FakeMenu>();
            menu = made.get();
            return made;
        };
        didOpen = NotificationCenter::shared().observe(PanelController::kDidOpen, [this](const Notification&) { ++opens; });
    }

    void hold(std::uint64_t flags) {
        desktop().postEvent(Event{.type = EventType::flagsChanged, .keyCode = leftOptionKey, .modifierFlags = flags});
    }

    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = history, .store = store, .installed = installed}};
    // Types a key into the program, as into its key window; answers whether it went on past the monitors.
    bool type(std::uint16_t keyCode, std::uint64_t flags = 0) {
        return desktop().typeInProgram(Event{.type = EventType::keyDown, .keyCode = keyCode, .modifierFlags = flags})
            .has_value();
    }

    FakePanel* panel = nullptr;
    FakeMenu* menu = nullptr;
    int menusMade = 0;
    std::vector<Appearance> looks;
    NotificationCenter::Subscription didOpen;
    int opens = 0;
};

// Option is let go before the delay ends and the show still comes. Nothing is built at 0.1 seconds
// and the panel is up at 0.16, so the delay lies between the two.
TEST_F(PanelControllerTest, APressOfThePanelShortcutShowsThePanelOnTheScreenAfterItsDelay) {
    hold(option);
    controller.hotkeyPressed();
    hold(0);
    loop.advance(0.1);
    EXPECT_EQ(panel, nullptr) << "nothing is built before the show";
    loop.advance(0.06);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->madeKey, 1);
    EXPECT_EQ(panel->shape, (Rect{{345, 595.5}, {750, 164}}));
    EXPECT_EQ(panel->entrances, std::vector<double>{0.15});
    EXPECT_EQ(panel->entranceScales, std::vector<double>{0.98}) << "the entrance grows the panel from 0.98 to 1";
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(controller.isShown());
}

// The check comes at 0.05 + 0.11 = 0.16 seconds after the first press, the same moment as in the
// test above. With Option still down, the second press sets the model cycling before the panel
// exists.
TEST_F(PanelControllerTest, HoldingForTwoPressesShowsTheCyclingListWithoutTheEntrance) {
    hold(option);
    controller.hotkeyPressed();
    loop.advance(0.05);
    controller.hotkeyPressed();
    EXPECT_TRUE(model->cycling());
    loop.advance(0.11);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(panel->entrances.empty());
    EXPECT_EQ(panel->opacity, 1);
    EXPECT_TRUE(model->cycling()) << "the show does not reset a cycling model";
}

TEST_F(PanelControllerTest, EveryShowStartsFromAFreshQueryModeAndSelection) {
    showTabs({tab("1", "Plan"), tab("2", "Mail"), tab("3", "News")});
    controller.show();
    // The assertions prove that the three changes took hold; otherwise a setter that did nothing
    // would let the fresh checks pass. A failed ASSERT returns from the lambda, not from the test.
    auto leaveAsAUserWould = [this] {
        model->setMode(PanelModel::Mode::byWindow);
        model->setQuery("a");
        model->setSelection(1);
        ASSERT_EQ(model->mode(), PanelModel::Mode::byWindow);
        ASSERT_EQ(model->query(), "a");
        ASSERT_EQ(model->selection(), 1);
    };
    auto expectFresh = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(model->query(), "");
        EXPECT_EQ(model->mode(), PanelModel::Mode::all);
        EXPECT_EQ(model->selection(), 0);
    };

    leaveAsAUserWould();
    controller.hide();
    // Completes the hide, so the next show starts from a panel off screen and not from one still
    // fading.
    panel->endFade();
    controller.show();
    expectFresh("shown again after it was hidden");

    leaveAsAUserWould();
    controller.show();
    expectFresh("shown again while on screen");
    EXPECT_EQ(opens, 3);
}

TEST_F(PanelControllerTest, AShowDuringTheFadeKeepsThePanelOnScreen) {
    controller.show();
    controller.hide();
    EXPECT_TRUE(controller.isHiding());
    EXPECT_EQ(panel->fades, std::vector<double>{0.12});
    controller.hide();
    EXPECT_EQ(panel->fades.size(), 1u) << "a second hide while fading changes nothing";

    // The old fade is still pending here. Its completion has to notice the new show: it must leave
    // the panel visible and bring the alpha back from the 0 that endFade sets.
    controller.show();
    panel->endFade();
    EXPECT_TRUE(panel->visible) << "the fade's end does not order out a panel shown again";
    EXPECT_EQ(panel->opacity, 1);
    EXPECT_FALSE(controller.isHiding());

    controller.hide();
    panel->endFade();
    EXPECT_FALSE(panel->visible);
    // A show without an entrance, as when cycling or under Reduce Motion, makes no enter call that
    // would raise the alpha, so the hide itself has to restore it.
    EXPECT_EQ(panel->opacity, 1) << "a hidden panel is ready at full alpha";
}

TEST_F(PanelControllerTest, UnderReduceMotionNothingAnimates) {
    desktop().setReduceMotion(true);
    controller.show();
    EXPECT_TRUE(panel->entrances.empty());
    EXPECT_EQ(panel->opacity, 1);
    controller.fit(258, true);
    loop.runUntilIdle();
    EXPECT_TRUE(panel->resizes.empty());
    EXPECT_EQ(panel->shape, (Rect{{345, 501.5}, {750, 258}}));
    // No endFade follows: without an animation the panel has to be ordered out within this call.
    controller.hide();
    EXPECT_TRUE(panel->fades.empty());
    EXPECT_FALSE(panel->visible);
}

TEST_F(PanelControllerTest, FittingAnimatesOnlyWhenAskedAndKeepsTheTopEdge) {
    controller.show();
    controller.fit(164, true);
    EXPECT_TRUE(panel->resizes.empty()) << "the same height does nothing";
    controller.fit(258, true);
    EXPECT_EQ(panel->resizes, std::vector<double>{0.12});
    EXPECT_EQ(panel->shape, (Rect{{345, 501.5}, {750, 258}}));
    controller.fit(164, false);
    EXPECT_EQ(panel->shape.size.height, 258) << "an unanimated fit waits for the next turn";
    loop.runUntilIdle();
    EXPECT_EQ(panel->shape, (Rect{{345, 595.5}, {750, 164}}));
}

TEST_F(PanelControllerTest, AnAppearanceChangeBuildsANewPanelAtTheNextShow) {
    desktop().setSystemAppearance(Appearance::aqua);
    controller.show();
    FakePanel* first = panel;
    controller.hide();
    first->endFade();
    controller.show();
    EXPECT_EQ(looks.size(), 1u) << "the panel is reused";
    EXPECT_EQ(panel, first);
    controller.hide();
    panel->endFade();
    // Changed while the panel is hidden, so the factory runs at the next show; looks then holds
    // both appearances in the order they were used.
    desktop().setSystemAppearance(Appearance::darkAqua);
    controller.show();
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(looks, (std::vector<Appearance>{Appearance::aqua, Appearance::darkAqua}));
}

TEST_F(PanelControllerTest, LosingTheKeyboardOrRunningARowHidesThePanel) {
    controller.show();
    panel->onResignKey();
    EXPECT_TRUE(controller.isHiding());
    panel->endFade();
    controller.show();
    model->onDone();
    EXPECT_TRUE(controller.isHiding());
}

// No loop time passes between the presses and the hide, so the hide has to end a hold whose delay
// is still running. The later release must then find nothing to act on, which leaves the history
// without a burst.
TEST_F(PanelControllerTest, HidingEndsAHoldAndTheCyclingList) {
    hold(option);
    controller.hotkeyPressed();
    controller.hotkeyPressed();
    ASSERT_TRUE(model->cycling());
    controller.hide();
    EXPECT_FALSE(model->cycling());
    hold(0);
    loop.advance(0.1);
    EXPECT_FALSE(history.burst().has_value()) << "letting go after the hide does not go back";
}

TEST(PanelMenuPlacement, TheMenuStandsAtThePanelsBottomRightAsHighAsItsLines) {
    struct Case {
        const char* what;
        Rect panel;
        double width;
        std::size_t lines;
        Rect frame;
    };
    const Case cases[] = {
        {"three lines", {{345, 595.5}, {750, 164}}, 300, 3, {{783, 635.5}, {300, 108}}},
        {"no lines: one line's height", {{345, 595.5}, {750, 164}}, 276, 0, {{807, 635.5}, {276, 44}}},
        {"one line", {{345, 501.5}, {750, 258}}, 276, 1, {{807, 541.5}, {276, 44}}},
        {"the widest menu", {{0, 0}, {750, 475}}, 726, 9, {{12, 40}, {726, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PanelController::menuFrame(c.panel, c.width, c.lines), c.frame);
    }
}

// Starts from three rows and a shown panel. The loop is run because a fit without animation waits
// for the next turn; after it the height has settled at 258.
class PanelKeysAndMenuTest : public PanelControllerTest {
protected:
    PanelKeysAndMenuTest() {
        showTabs({tab("1", "Plan"), tab("2", "Mail"), tab("3", "News")});
        controller.show();
        loop.runUntilIdle();
    }

    // The menu's frame for the lines of the row it was opened for, beside the panel as it stands.
    Rect menuFrameNow() {
        auto row = model->menuTarget();
        auto lines = row ? model->actions(*row) : std::vector<PanelModel::Action>{};
        return PanelController::menuFrame(panel->shape, PanelMetrics::menuWidth(lines, menu->widths), lines.size());
    }
};

TEST_F(PanelKeysAndMenuTest, ThePanelIsAsHighAsItsRowsFromTheFirstShow) {
    // One section of three rows without chips: 3 x 44 + 22 + 4 + 8 + 56 + 36.
    EXPECT_EQ(PanelMetrics::height(*model), 258);
    EXPECT_EQ(panel->shape, (Rect{{345, 501.5}, {750, 258}}));
}

TEST_F(PanelKeysAndMenuTest, KeysTypedIntoThePanelGoToTheModelFirst) {
    ASSERT_EQ(model->selection(), 0);
    EXPECT_FALSE(type(key::down)) << "a key the panel takes goes no further";
    EXPECT_EQ(model->selection(), 1);
    EXPECT_TRUE(type(0 /* A */)) << "a letter goes on to the search field";
    EXPECT_EQ(model->selection(), 1);

    panel->key = false;
    EXPECT_TRUE(type(key::down)) << "keys meant for another of the program's windows pass untouched";
    EXPECT_EQ(model->selection(), 1);
    panel->key = true;

    // key is true again, so being off screen is what makes the difference from here on.
    controller.hide();
    panel->endFade();
    EXPECT_TRUE(type(key::down)) << "a hidden panel listens to no key";
    EXPECT_EQ(model->selection(), 1);
}

TEST_F(PanelKeysAndMenuTest, ShowingTwiceListensOnce) {
    controller.show();
    loop.runUntilIdle();
    EXPECT_FALSE(type(key::down));
    EXPECT_EQ(model->selection(), 1) << "one step for one key: the monitor is not added twice";
}

TEST_F(PanelKeysAndMenuTest, WhileTheMenuIsOpenItsKeysMoveItsLinesNotTheRows) {
    EXPECT_FALSE(type(key::k, modifier::command));
    ASSERT_TRUE(model->actionsOpen());
    ASSERT_NE(menu, nullptr);
    // With a single line Down would have nowhere to go, and the next check would fail for the
    // wrong reason.
    ASSERT_GE(model->actions(*model->selected()).size(), 2u);
    EXPECT_FALSE(type(key::down));
    EXPECT_EQ(model->actionSelection(), 1);
    EXPECT_EQ(model->selection(), 0) << "the row selection stays";
    EXPECT_FALSE(type(key::escape));
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_FALSE(menu->visible);
    EXPECT_FALSE(type(key::down));
    EXPECT_EQ(model->selection(), 1) << "with the menu closed the rows move again";
}

TEST_F(PanelKeysAndMenuTest, OpeningTheMenuPlacesItFirstThenFadesItIn) {
    model->toggleActions();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(panel->children, std::vector<MenuPanel*>{menu});
    EXPECT_EQ(menu->shownAt, std::vector<double>{0}) << "it is ordered front clear";
    EXPECT_EQ(menu->fadeIns, std::vector<double>{0.15});
    EXPECT_EQ(menu->shape, menuFrameNow());
    EXPECT_EQ(menu->shape.maxX(), 345 + 750 - 12);
    EXPECT_EQ(menu->shape.minY(), 501.5 + 40);

    model->toggleActions();
    EXPECT_FALSE(menu->visible);
    EXPECT_TRUE(panel->children.empty());

    // Another row, with reduce motion: the same child panel, in its place at once.
    desktop().setReduceMotion(true);
    model->setSelection(2);
    FakeMenu* first = menu;
    model->toggleActions();
    EXPECT_EQ(menu, first);
    EXPECT_EQ(menusMade, 1);
    // The second entry is 1: with no fade to raise it later, the alpha has to be full before the
    // menu is ordered front.
    EXPECT_EQ(menu->shownAt, (std::vector<double>{0, 1}));
    EXPECT_EQ(menu->fadeIns.size(), 1u);
    EXPECT_EQ(menu->shape, menuFrameNow());

    controller.hide();
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_FALSE(menu->visible) << "hiding the panel closes its menu";
}

// The panel's top stays at 759.5, so its bottom is 457.5 at a height of 302 and 501.5 at 258. An
// open menu follows that edge and stays 40 above it, at 497.5 and 541.5.
TEST_F(PanelKeysAndMenuTest, AResizeMovesAnOpenMenuAndLeavesAClosedOne) {
    model->toggleActions();
    ASSERT_NE(menu, nullptr);
    controller.fit(302, true);
    EXPECT_EQ(panel->shape, (Rect{{345, 457.5}, {750, 302}}));
    EXPECT_EQ(menu->shape.minY(), 457.5 + 40);

    controller.fit(258, false);
    loop.runUntilIdle();
    EXPECT_EQ(menu->shape.minY(), 501.5 + 40);

    model->toggleActions();
    const int placings = menu->placings;
    controller.fit(302, true);
    controller.fit(164, false);
    loop.runUntilIdle();
    EXPECT_EQ(menu->placings, placings) << "a closed menu is not moved";
}

TEST_F(PanelKeysAndMenuTest, AContextClickOnARowShowsItsLinesAsTheRowsMenu) {
    const std::string second = model->sections().at(0).items.at(1).id();
    std::optional<std::string> targetWhileOpen;
    // Starts at a value no check expects, so a hook that never ran fails the test.
    std::int64_t selectionWhileOpen = -1;
    panel->whilePoppedUp = [&] {
        targetWhileOpen = model->menuItem();
        selectionWhileOpen = model->selection();
    };
    // The section's header takes the list's first 26 points; the second row starts at 70.
    panel->listAt = 26 + 44 + 10;
    ASSERT_TRUE(panel->onContextClick);
    // The point doesn't choose the row here; listAt = 80 does, 10 points into the second row,
    // which spans 70 to 114.
    EXPECT_TRUE(panel->onContextClick(Point{400, 120}));
    EXPECT_EQ(panel->clickedAt, (Point{400, 120}));
    ASSERT_EQ(panel->menus.size(), 1u);
    EXPECT_EQ(panel->menus[0], model->actions(model->sections()[0].items[1]).size());
    EXPECT_EQ(targetWhileOpen, second) << "the clicked row is the menu's target while it is open";
    EXPECT_EQ(selectionWhileOpen, 0) << "the selection stays where it was";
    EXPECT_EQ(model->menuItem(), std::nullopt);
}

TEST_F(PanelKeysAndMenuTest, TheContextMenuTakingTheKeyboardLeavesThePanelShownAndKey) {
    panel->listAt = 26 + 10;
    // The window tells of no resign while its own menu holds the keyboard.
    panel->whilePoppedUp = [&] { panel->key = false; };
    const int madeKey = panel->madeKey;
    EXPECT_TRUE(panel->onContextClick(Point{400, 120}));
    EXPECT_TRUE(controller.isShown());
    EXPECT_EQ(panel->madeKey, madeKey + 1) << "the panel takes the keyboard back";

    // A line that hides the panel: it is not made key again.
    panel->whilePoppedUp = [&] {
        panel->key = false;
        controller.hide();
    };
    // The controller has to see whether the panel is still shown before it asks for the keyboard
    // again; here the hook has hidden it while the menu was open.
    EXPECT_TRUE(panel->onContextClick(Point{400, 120}));
    EXPECT_TRUE(controller.isHiding());
    EXPECT_EQ(panel->madeKey, madeKey + 1);

    panel->endFade();
    controller.show();
    panel->onResignKey();
    EXPECT_TRUE(controller.isHiding()) << "losing the keyboard otherwise still hides";
}

// Unlike the test above, the window reports a resign while the menu is up, the sign that a
// different window has the keyboard. The hide happens inside the pop-up call, and no
// makeKeyAndOrderFront may follow it.
TEST_F(PanelKeysAndMenuTest, AnotherWindowTakingTheKeyboardWhileTheContextMenuIsOpenHidesThePanel) {
    panel->listAt = 26 + 10;
    panel->whilePoppedUp = [&] {
        panel->key = false;
        panel->onResignKey();
    };
    const int madeKey = panel->madeKey;
    EXPECT_TRUE(panel->onContextClick(Point{400, 120}));
    EXPECT_TRUE(controller.isHiding());
    EXPECT_EQ(panel->madeKey, madeKey) << "the keyboard stays with the window that took it";
}

TEST_F(PanelKeysAndMenuTest, AContextClickOffTheRowsIsLeftToTheViews) {
    // Outside the list, in the header (0 to 26), and just under the last row, which ends at 26 + 3
    // * 44 = 158.
    const std::optional<double> places[] = {std::nullopt, 10, 26 + 3 * 44 + 1};
    for (const auto& place : places) {
        panel->listAt = place;
        EXPECT_FALSE(panel->onContextClick(Point{400, 120})) << place.value_or(-1);
    }
    EXPECT_TRUE(panel->menus.empty());
}

}  // namespace
}  // namespace norvale
