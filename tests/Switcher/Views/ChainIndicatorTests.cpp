/*
 * Checks which stops the chain's strip shows and how the strip stands on screen once a press
 * brings it up. The first test calls the static choice of indices directly. The fixture's tests
 * add simulated windows, press the chain and let the loop settle before they read the real panel;
 * that order matters, since the panel is made only when the strip shows. The last two tests build
 * an icon and a snapshot without a chain.
 */
#include "Switcher/Views/ChainIndicator.h"

#include "Model/AppWindow.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Platform.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Switcher/Views/ChainIcon.h"
#include "Switcher/Views/ChainIndicatorSnapshots.h"
#include "Switcher/Views/ChainIndicatorWindow.h"
#include "System/HotkeyCenter.h"
#include "System/UserDefaults.h"
#include "ViewKit/GlassView.h"

#include <QImage>

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Indices = std::vector<std::size_t>;

// From ten stops up, the current one takes the fifth of nine places, with four on each side. For
// 12 stops and current 0, the four before it are 8 to 11, wrapped past the end. No current stop
// counts as stop 0 there, so both rows of 12 expect the same list.
TEST(ChainIndicatorShown, EveryStopBelowTenElseTheNineAroundTheCurrentWrappingAround) {
    struct Case {
        std::size_t count;
        std::optional<std::size_t> current;
        Indices expected;
    };
    const Case cases[] = {
        {0, std::nullopt, {}},
        {5, std::nullopt, {0, 1, 2, 3, 4}},
        {5, 3, {0, 1, 2, 3, 4}},
        {9, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {12, 0, {8, 9, 10, 11, 0, 1, 2, 3, 4}},
        {12, std::nullopt, {8, 9, 10, 11, 0, 1, 2, 3, 4}},
        {10, 9, {5, 6, 7, 8, 9, 0, 1, 2, 3}},
        {20, 10, {6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChainIndicator::shown(c.count, c.current), c.expected)
            << c.count << " stops, current " << (c.current ? std::to_string(*c.current) : "none");
    }
}

// A chain of app windows on the simulated Mac's one display, the strip in its real panel.
class ChainIndicatorTest : public sim::DesktopFixture {
protected:
    // Reduced motion puts the strip at its final frame at once, so frames can be compared without
    // waiting for an animation. The raise finishes without touching the desktop, so App0's window
    // stays in front however often a test presses.
    ChainIndicatorTest()
        : chain(WindowChain::Lookups::none()) {
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 900}}}});
        desktop().setReduceMotion(true);
        chain.rows = [this] { return rows; };
        chain.raise = [](PanelModel::Item) -> Task<void> { co_return; };
        chain.makePanel = &ChainIndicatorWindow::make;
        chain.bindings = [this] { return hotkeys.bindings(); };
    }

    // Windows and rows are made in the same order, so stop i is App i. The count must be at least
    // 1, because the last statement reads the first row.
    void addWindows(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "App" + std::to_string(i);
            int pid = desktop().addApp({.bundleIdentifier = "com.example." + name, .name = name});
            const Rect frame{{double(100 + 10 * i), 100}, {600, 400}};
            std::uint32_t number = desktop().addWindow({.pid = pid, .frame = frame, .title = name});
            rows.push_back(PanelModel::Item{AppWindow{.pid = pid, .bundleID = "com.example." + name, .appName = name,
                                                      .title = name, .windowID = number, .frame = frame}});
            if (i == 0) desktop().activate(pid);
        }
        // The first window in front.
        desktop().raiseWindow(*rows.front().as<AppWindow>()->windowID);
    }

    // Call this only after a press has shown the strip: the cast's result is dereferenced
    // unchecked.
    ChainIndicatorWindow& window() { return *dynamic_cast<ChainIndicatorWindow*>(chain.indicator()); }

    // Declared before the chain, whose bindings closure reads it, so it is destroyed after the
    // chain.
    HotkeyCenter hotkeys{UserDefaults::app(), platform::hotKeys()};
    WindowChain chain;
    std::vector<PanelModel::Item> rows;
};

TEST_F(ChainIndicatorTest, ThePanelFloatsAtTheStatusLevelLetsClicksThroughAndHoldsTheStripOnGlass) {
    addWindows(1);
    chain.press(+1, 124);
    loop.runUntilIdle();
    ChainIndicatorWindow& panel = window();
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NE(dynamic_cast<GlassView*>(panel.contentView()), nullptr);
    // The qualified call asks Qt for the widget's own state, not the panel interface's isVisible.
    EXPECT_TRUE(panel.QWidget::isVisible());
    // One stop in 1440 points: 52 x 52, centred, its bottom 56 points up.
    EXPECT_EQ(panel.frame(), (Rect{{694, 56}, {52, 52}}));
    EXPECT_EQ(panel.strip().shownIndices(), (Indices{0}));
    EXPECT_EQ(panel.strip().iconSide(), 28);
}

TEST_F(ChainIndicatorTest, FiveStopsShowEveryCellWithoutFading) {
    addWindows(5);
    chain.press(+1, 124);
    loop.runUntilIdle();
    EXPECT_EQ(window().strip().shownIndices(), (Indices{0, 1, 2, 3, 4}));
    EXPECT_FALSE(window().strip().fadesEdges());
}

TEST_F(ChainIndicatorTest, TwelveStopsShowTheNineAroundTheCurrentWithTheOuterCellsFaded) {
    addWindows(12);
    chain.press(+1, 124);
    // With the repeat ended, no later tick can move the current stop off 1.
    chain.stopRepeat();
    loop.runUntilIdle();
    ASSERT_EQ(chain.current(), std::optional<std::size_t>(1)) << "on from the front window, the first";
    EXPECT_EQ(window().strip().shownIndices(), (Indices{9, 10, 11, 0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(window().strip().fadesEdges());
    // Nine cells of 36 points, eight gaps of 6 and 16 of padding make 388, and (1440 - 388) / 2 =
    // 526.
    EXPECT_EQ(window().frame(), (Rect{{526, 56}, {388, 52}}));

    // Still within the burst, this steps back from stop 1 to 0. Worked out afresh from App0 in
    // front, it would land on 11.
    chain.press(-1, 123);
    loop.runUntilIdle();
    EXPECT_EQ(window().strip().shownIndices(), (Indices{8, 9, 10, 11, 0, 1, 2, 3, 4}));
}

TEST(ChainIcon, AnAppThatCannotBeFoundLeavesTheCellClear) {
    ChainIcon icon(PanelModel::Item{AppWindow{.pid = 7, .appName = "Gone"}}, nullptr,
                   [](const PanelModel::Item&) { return std::optional<QImage>{}; });
    EXPECT_EQ(icon.image(), std::nullopt);
}

TEST(ChainIndicatorSnapshots, TheStripDrawsToAPng) {
    TestLoop loop;
    SnapshotRegistry registry;
    registerChainIndicatorSnapshots(registry);
    EXPECT_EQ(registry.names(), std::vector<std::string>{"ChainIndicator"});
    const auto out = ownTemporary("ChainIndicator.png");
    // Asserted, because the file is worth reading back only once the render has succeeded.
    ASSERT_TRUE(registry.render("ChainIndicator", out.string(), "").has_value());
    EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull());
}

}  // namespace
}  // namespace norvale
