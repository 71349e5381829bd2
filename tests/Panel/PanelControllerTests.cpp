#include "Panel/PanelController.h"

#include "Panel/PanelModelFixture.h"
#include "Runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

constexpr std::uint64_t option = 0x80000;
constexpr std::uint16_t leftOptionKey = 58;

Screen screen(Rect frame, Rect visible) { return Screen{.frame = frame, .visibleFrame = visible}; }

TEST(PanelPlacement, ThePanelSitsHighOnTheVisibleFrameUnderThePointer) {
    const Screen laptop = screen({{0, 0}, {1440, 900}}, {{0, 0}, {1440, 900}});
    const Screen small = screen({{0, 0}, {1440, 400}}, {{0, 0}, {1440, 400}});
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

// A panel window that keeps what it was told; its animations end when the test says so.
struct FakePanel final : PanelWindow {
    Rect frame() const override { return shape; }
    void setFrame(const Rect& frame) override { shape = frame; }
    bool isVisible() const override { return visible; }
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override { opacity = alpha; }
    void makeKeyAndOrderFront() override {
        visible = true;
        ++madeKey;
    }
    void orderOut() override { visible = false; }
    void enter(double seconds) override {
        opacity = 1;
        entrances.push_back(seconds);
    }
    void fadeOut(double seconds, Completion done) override {
        fades.push_back(seconds);
        fadeDone = std::move(done);
    }
    void animateFrame(const Rect& frame, double seconds, Completion done) override {
        shape = frame;
        resizes.push_back(seconds);
        done();
    }
    void endFade() {
        opacity = 0;
        if (auto done = std::exchange(fadeDone, nullptr)) done();
    }

    Rect shape{{0, 0}, {750, 164}};
    bool visible = false;
    double opacity = 1;
    int madeKey = 0;
    std::vector<double> entrances;
    std::vector<double> fades;
    std::vector<double> resizes;
    Completion fadeDone;
};

class PanelControllerTest : public testing::PanelModelFixture {
protected:
    PanelControllerTest() {
        desktop().setScreens({screen({{0, 0}, {1440, 900}}, {{0, 0}, {1440, 900}})});
        desktop().setPointer({700, 450});
        controller.makePanel = [this](Appearance look) {
            looks.push_back(look);
            auto made = std::make_unique<FakePanel>();
            panel = made.get();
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
    FakePanel* panel = nullptr;
    std::vector<Appearance> looks;
    NotificationCenter::Subscription didOpen;
    int opens = 0;
};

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
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(controller.isShown());
}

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

TEST_F(PanelControllerTest, AShowDuringTheFadeKeepsThePanelOnScreen) {
    controller.show();
    controller.hide();
    EXPECT_TRUE(controller.isHiding());
    EXPECT_EQ(panel->fades, std::vector<double>{0.12});
    controller.hide();
    EXPECT_EQ(panel->fades.size(), 1u) << "a second hide while fading changes nothing";

    controller.show();
    panel->endFade();
    EXPECT_TRUE(panel->visible) << "the fade's end does not order out a panel shown again";
    EXPECT_EQ(panel->opacity, 1);
    EXPECT_FALSE(controller.isHiding());

    controller.hide();
    panel->endFade();
    EXPECT_FALSE(panel->visible);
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

}  // namespace
}  // namespace norvale
