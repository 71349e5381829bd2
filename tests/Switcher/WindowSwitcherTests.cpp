// The window switcher's controller over the real panel model and a simulated desktop: the shortcut's
// presses, holds and releases, its keys, pins, the pointer and the zoom, with the switch itself checked
// on the desktop.

#include "Panel/PanelController.h"
#include "Panel/PanelModelFixture.h"
#include "Switcher/SwitcherTouch.h"
#include "Switcher/WindowSwitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint16_t leftOptionKey = 58;

// The switcher's windows as the controller drives them, keeping what they were told.
struct FakeWindows final : SwitcherWindows {
    void setPanelFrame(const Rect& frame) override { panelFrame = frame; }
    void enterPanel(double seconds) override { entrances.push_back(seconds); }
    void makeKeyAndOrderFront() override { key = shown = true; }
    bool isKey() const override { return key; }
    void orderOutPanel() override { key = shown = false; }
    std::optional<double> panelScale() const override { return 2; }
    void popUpMenu(std::vector<PanelModel::Action> actions, Point at) override {
        menus.push_back(std::move(actions));
        menuPoints.push_back(at);
    }
    void showBackdrops(const std::vector<Rect>& frames) override { backdrops = frames; }
    void hideBackdrops() override { backdrops.clear(); }
    void showZoom(const Rect& display) override {
        zoomShown = true;
        zoomFrame = display;
    }
    void orderOutZoom() override { zoomShown = false; }

    Rect panelFrame;
    std::vector<double> entrances;
    bool key = false;
    bool shown = false;
    std::vector<std::vector<PanelModel::Action>> menus;
    std::vector<Point> menuPoints;
    std::vector<Rect> backdrops;
    bool zoomShown = false;
    Rect zoomFrame;
};

// Every test starts with one app, pid 701, whose three windows are ranked Draft, Notes, Letter and
// already read into the app store. The switcher, the panel controller and the hotkey centre are
// the real ones; the switcher's own windows are a FakeWindows. A test opens the grid, acts on it,
// runs the loop where something has to finish, and then looks at the model, the fake or the
// desktop.
class WindowSwitcherTest : public testing::PanelModelFixture {
protected:
    static constexpr int writer = 701;

    WindowSwitcherTest() {
        // The visible frame is 25 points shorter than the screen. The panel is centred in the 875
        // points while the backdrop and the zoom cover all 900, so a test can tell which of the
        // two was used.
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 875}}}});
        desktop().setPointer({700, 450});
        desktop().setTrusted(true);
        desktop().addApp(sim::SimDesktop::App{.pid = writer, .bundleIdentifier = "com.example.writer", .name = "Writer"});
        // Each new window comes in front: Draft, then Notes, then Letter, front to back.
        for (auto [number, title] : {std::pair{803u, "Letter"}, {802u, "Notes"}, {801u, "Draft"}})
            desktop().addWindow(sim::SimDesktop::Window{
                .number = number, .pid = writer, .frame = Rect{{100, 100}, {800, 600}}, .title = title});
        desktop().activate(writer);
        readWindows();
        // With pictures refused, none turns up by itself; the zoom test puts the one it needs
        // straight into pictures.images.
        pictures.allowed = [] { return false; };
        // The switcher calls this when it first needs its windows and owns what it gets. The
        // fixture keeps a bare pointer, which stays null until then and is good only as long as
        // the switcher keeps the object.
        switcher.makeWindows = [this](WindowSwitcher&) {
            auto made = std::make_unique<FakeWindows>();
            windows = made.get();
            return made;
        };
    }

    // Refreshes the app store and waits for the result. The coroutine takes apps and done as
    // parameters, not captures, because the lambda object is gone at the end of the statement
    // while the coroutine may still be suspended. Running the loop until idle lets it finish
    // before done goes out of scope. A failed assertion leaves only this helper, not its caller.
    void readWindows() {
        bool done = false;
        spawn([](AppWindowStore& apps, bool& done) -> Task<void> {
            co_await apps.refresh();
            done = true;
        }(apps, done));
        loop.runUntilIdle();
        ASSERT_TRUE(done);
    }

    // flags is the whole modifier state after the change, so hold(option) is the press and hold(0)
    // the release. Tests run the loop on for 0.05 seconds after a release before they look at what
    // it did.
    void hold(std::uint64_t flags) {
        desktop().postEvent(Event{.type = EventType::flagsChanged, .keyCode = leftOptionKey, .modifierFlags = flags});
    }
    // A key typed into the switcher panel, which has the keyboard.
    std::optional<Event> type(std::uint16_t keyCode, std::uint64_t flags = 0, bool repeat = false) {
        // The event comes back unchanged when the switcher leaves it for the search field, and as
        // nullopt when the switcher takes it.
        return desktop().typeInProgram(
            Event{.type = EventType::keyDown, .keyCode = keyCode, .modifierFlags = flags, .isARepeat = repeat});
    }
    void bind(std::uint64_t modifiers) {
        center.set(Hotkey{.keyCode = 48, .modifiers = modifiers}, HotkeyCenter::Target::windows());
    }

    Strings titles() const {
        Strings listed;
        for (const auto& card : switcher.model.cards()) listed.push_back(card.title);
        return listed;
    }
    std::string picked() const {
        auto card = switcher.model.picked();
        return card ? card->title : "(none)";
    }
    std::uint32_t frontWindow() { return desktop().windows().front().number; }
    std::uint32_t numberOf(const std::string& title) {
        for (const auto& window : desktop().windows())
            if (window.title == title) return window.number;
        return 0;
    }

    // The order of these members matters: the controller takes the centre, and the switcher takes
    // the controller, the centre and the pictures, so each has to be built before its user and is
    // destroyed after it.
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = history, .store = store, .installed = installed}};
    WindowPictures pictures;
    WindowSwitcher switcher{WindowSwitcher::Parts{.panel = controller,
                                                  .hotkeys = center,
                                                  .history = history,
                                                  .tabs = store,
                                                  .apps = apps,
                                                  .pictures = pictures}};
    FakeWindows* windows = nullptr;
};

// The expected frame follows from its size: x is (1440 − 956) / 2 = 242 and y is (875 − 301) / 2 =
// 287. Centring on the full 900 points would give y = 299.5 instead.
TEST_F(WindowSwitcherTest, APressOpensTheGridCentredOnTheScreenOnTheWindowBehindTheFrontOne) {
    hold(option);
    switcher.hotkeyPressed(false);
    ASSERT_TRUE(switcher.isOpen());
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(titles(), (Strings{"Draft", "Notes", "Letter"}));
    EXPECT_EQ(picked(), "Notes") << "the front window is ranked first, so the switcher starts on the next";
    EXPECT_EQ(switcher.model.columns(), 3);
    EXPECT_EQ(switcher.model.rowsShown(), 1);
    // Three columns and one row: 3 × 300 + 2 × 12 + 32 wide, 225 + 4 + 16 + 56 high, centred on the
    // visible frame.
    EXPECT_EQ(windows->panelFrame, (Rect{{242, 287}, {956, 301}}));
    EXPECT_TRUE(windows->key);
    EXPECT_EQ(windows->backdrops, (std::vector<Rect>{{{0, 0}, {1440, 900}}}));
    EXPECT_EQ(windows->entrances, std::vector<double>{0.15});
    EXPECT_EQ(switcher.presses(), 1);
    // The release sets the count back to zero, and with only one press counted it does not switch.
    // The next test has two.
    hold(0);
    loop.advance(0.05);
    EXPECT_TRUE(switcher.isOpen()) << "after a single press the grid stays open";
    EXPECT_EQ(switcher.presses(), 0);
}

TEST_F(WindowSwitcherTest, HoldingTheShortcutForASecondPressSwitchesOnReleaseAndRaisesThePickedWindow) {
    hold(option);
    switcher.hotkeyPressed(false);
    loop.advance(0.1);
    switcher.hotkeyPressed(false);
    EXPECT_EQ(picked(), "Letter");
    EXPECT_EQ(switcher.presses(), 2);
    EXPECT_TRUE(switcher.isOpen()) << "nothing switches while the modifier is held";
    // Only entries from here on are searched, so a raise logged during the set-up cannot satisfy
    // the check below.
    const auto before = desktop().journal().size();
    hold(0);
    loop.advance(0.05);
    EXPECT_FALSE(switcher.isOpen());
    EXPECT_FALSE(windows->shown);
    EXPECT_TRUE(windows->backdrops.empty());
    // The grid is gone already, but the raise is finished by the loop, so the desktop is looked at
    // only once it is idle.
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), numberOf("Letter"));
    EXPECT_EQ(desktop().frontmostPid(), writer);
    const auto journal = desktop().journal();
    ASSERT_GT(journal.size(), before);
    EXPECT_NE(std::find(journal.begin() + static_cast<long>(before), journal.end(), "Raised window 803 of Writer"),
              journal.end())
        << "the desktop's journal tells of the raise";
}

TEST_F(WindowSwitcherTest, ArrowsAndTabMoveAndReturnSwitches) {
    hold(option);
    switcher.hotkeyPressed(false);
    hold(0);
    loop.advance(0.05);
    struct Step {
        std::uint16_t key;
        std::uint64_t flags;
        const char* picked;
    };
    // The steps build on each other, starting from Notes: Letter, Draft, Letter, Notes, and then
    // Notes twice more, because with three cards in one row Down and Up have no other row to go
    // to. Reordering the rows changes what each must expect.
    const Step steps[] = {
        {124, 0, "Letter"},    // Right
        {48, 0, "Draft"},      // Tab wraps from the last card to the first
        {48, shift, "Letter"}, // Shift-Tab wraps back
        {123, 0, "Notes"},     // Left
        {125, 0, "Notes"},     // Down: one row, wrapping to the top of the same column
        {126, 0, "Notes"},     // Up
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.picked);
        EXPECT_EQ(type(step.key, step.flags), std::nullopt) << "the switcher takes its keys";
        EXPECT_EQ(picked(), step.picked);
    }
    EXPECT_EQ(type(36), std::nullopt);
    EXPECT_FALSE(switcher.isOpen());
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), numberOf("Notes"));
}

TEST_F(WindowSwitcherTest, EscapeStepsBackOneLevelAndClosesWithoutRaising) {
    hold(option);
    switcher.hotkeyPressed(false);
    hold(0);
    loop.advance(0.05);
    const auto front = frontWindow();
    EXPECT_EQ(type(40), std::optional<Event>(Event{.type = EventType::keyDown, .keyCode = 40}))
        << "a letter goes on to the search field";
    // The query is set on the model itself. Matching ignores case, so "let" leaves Letter as the
    // only card.
    switcher.model.setQuery("let");
    EXPECT_EQ(titles(), (Strings{"Letter"}));
    // 53 is Escape. The first one has a query to clear and goes no further; the second finds none
    // and closes the grid.
    EXPECT_EQ(type(53), std::nullopt);
    EXPECT_EQ(switcher.model.query(), "");
    EXPECT_EQ(titles(), (Strings{"Draft", "Notes", "Letter"}));
    EXPECT_TRUE(switcher.isOpen());
    const auto journal = desktop().journal();
    EXPECT_EQ(type(53), std::nullopt);
    EXPECT_FALSE(switcher.isOpen());
    EXPECT_FALSE(windows->shown);
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), front);
    EXPECT_EQ(desktop().journal(), journal) << "nothing was raised";
    EXPECT_EQ(type(53), std::optional<Event>(Event{.type = EventType::keyDown, .keyCode = 53}))
        << "a closed switcher takes no keys";
}

TEST_F(WindowSwitcherTest, KeysOutsideTheTableAreSwallowedOnlyWhileTheShortcutIsHeld) {
    hold(option);
    switcher.hotkeyPressed(false);
    EXPECT_EQ(type(40, option), std::nullopt) << "held: a stray key would type into the search";
    EXPECT_EQ(type(0, command), std::nullopt) << "held: ⌘A too";
    hold(0);
    loop.advance(0.05);
    EXPECT_NE(type(40), std::nullopt);
    EXPECT_NE(type(0, command), std::nullopt) << "⌘A reaches the search field";
    EXPECT_EQ(type(49), std::nullopt) << "a Space on an empty query is the zoom key, even with no picture to zoom";
}

TEST_F(WindowSwitcherTest, TheBackShortcutStartsOnTheLastCardAndStepsBackWrapping) {
    hold(option | shift);
    switcher.hotkeyPressed(true);
    EXPECT_EQ(picked(), "Letter");
    switcher.hotkeyPressed(true);
    EXPECT_EQ(picked(), "Notes");
    // These two presses go from Notes, index 1, to Draft at 0 and then around to Letter at 2.
    switcher.hotkeyPressed(true);
    switcher.hotkeyPressed(true);
    EXPECT_EQ(picked(), "Letter") << "from the first card back to the last";
}

TEST_F(WindowSwitcherTest, AShortcutWithoutModifiersOpensWithoutCountingAndClosesOnTheNextPress) {
    // Shift alone gets the same treatment as no shortcut at all: the count stays at 0, and the
    // second press closes the grid instead of moving on to the next card.
    for (std::uint64_t modifiers : {shift, std::uint64_t{0}}) {
        SCOPED_TRACE(modifiers);
        if (modifiers)
            bind(modifiers);
        else
            center.set(std::nullopt, HotkeyCenter::Target::windows());
        switcher.hotkeyPressed(false);
        EXPECT_TRUE(switcher.isOpen());
        EXPECT_EQ(switcher.presses(), 0);
        switcher.hotkeyPressed(false);
        EXPECT_FALSE(switcher.isOpen());
    }
}

TEST_F(WindowSwitcherTest, WithoutWindowsNothingOpens) {
    for (std::uint32_t number : {801u, 802u, 803u}) desktop().closeWindow(number);
    readWindows();
    switcher.hotkeyPressed(false);
    EXPECT_FALSE(switcher.isOpen());
    EXPECT_EQ(windows, nullptr) << "no window is built for an empty grid";
}

TEST_F(WindowSwitcherTest, TheRefreshAfterOpeningKeepsThePickedCardAndAddsNewWindows) {
    switcher.hotkeyPressed(false);
    switcher.move(1, 0, true);
    EXPECT_EQ(picked(), "Letter");
    // The window appears after the grid has been filled but before the loop runs again, so it is
    // left to the refresh that follows the opening to find it. The size check leaves open where
    // its card lands.
    desktop().addWindow(sim::SimDesktop::Window{.number = 804, .pid = writer, .frame = Rect{{0, 0}, {500, 500}},
                                                .title = "Budget"});
    loop.runUntilIdle();
    EXPECT_EQ(titles().size(), 4u);
    EXPECT_EQ(picked(), "Letter") << "the picked window stays picked";
}

TEST_F(WindowSwitcherTest, CommandPPinsThePickedWindowOnceAndRefusesATenthPin) {
    switcher.hotkeyPressed(false);
    EXPECT_EQ(type(35, command), std::nullopt);
    // The repeat is taken too, but it must not toggle: a second toggle would remove the pin, and
    // the next check would find none.
    EXPECT_EQ(type(35, command, true), std::nullopt) << "a held ⌘P toggles once";
    ASSERT_EQ(pins.pins().size(), 1u);
    EXPECT_EQ(pins.pins()[0].title, "Notes");
    EXPECT_EQ(titles(), (Strings{"Notes", "Draft", "Letter"})) << "a pinned window comes first";
    EXPECT_EQ(switcher.model.cards()[0].pin, 1);
    EXPECT_EQ(picked(), "Notes") << "the selection follows the card";
    EXPECT_NE(type(35, command | shift), std::nullopt) << "⇧⌘P is not the pin key";

    EXPECT_EQ(type(35, command), std::nullopt);
    EXPECT_TRUE(pins.pins().empty()) << "the same key unpins";

    // The list is empty again at this point, so nine pins with different keys fill it exactly.
    // With one key for all, every second toggle would unpin instead.
    for (int slot = 0; slot < 9; ++slot)
        ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.key = "elsewhere|" + std::to_string(slot), .appName = "Other"},
                                      "Other", "com.example.other", std::nullopt));
    int beeps = 0;
    model->beep = [&] { ++beeps; };
    auto menu = switcher.pinMenu(switcher.model.cards()[0]);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].title, "Pin");
    EXPECT_FALSE(menu[0].enabled) << "nine pins fill every slot";
    EXPECT_EQ(menu[0].keys, (Strings{"⌘", "P"}));
    // The key acts on the picked card. The tenth pin is refused with one beep, and the nine stay
    // as they are.
    type(35, command);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(pins.pins().size(), 9u);
}

TEST_F(WindowSwitcherTest, ARightClickOnACardPicksItAndOpensItsPinMenuButNotOnTheGap) {
    switcher.hotkeyPressed(false);
    // The first card's top left is at (16, 60); the gap between the first two starts 300 points on.
    EXPECT_FALSE(switcher.contextClick({16 + 305, 100}));
    EXPECT_TRUE(windows->menus.empty());
    // Cards repeat every 312 points, 300 plus the gap of 12, so the third starts at 16 + 624 = 640
    // and x = 650 is inside it. The x = 321 tried before lies between 316, where the first card
    // ends, and 328, where the second begins.
    EXPECT_TRUE(switcher.contextClick({16 + 312 * 2 + 10, 100}));
    EXPECT_EQ(picked(), "Letter");
    ASSERT_EQ(windows->menus.size(), 1u);
    ASSERT_EQ(windows->menus[0].size(), 1u);
    EXPECT_EQ(windows->menus[0][0].title, "Pin");
    windows->menus[0][0].run();
    EXPECT_EQ(switcher.model.cards()[0].title, "Letter");
    EXPECT_EQ(switcher.pinMenu(switcher.model.cards()[0])[0].title, "Unpin");
}

TEST_F(WindowSwitcherTest, ThePointerPicksTheCardUnderItAndAClickSwitches) {
    switcher.hotkeyPressed(false);
    switcher.pointerMoved({20, 70});
    EXPECT_EQ(picked(), "Draft");
    switcher.pointerMoved({16 + 305, 70});
    EXPECT_EQ(picked(), "Draft") << "the gap changes nothing";
    switcher.choose(2);
    EXPECT_FALSE(switcher.isOpen());
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), numberOf("Letter"));
}

TEST_F(WindowSwitcherTest, ABackdropClickOrLosingTheKeyboardCloses) {
    switcher.hotkeyPressed(false);
    switcher.backdropClicked();
    EXPECT_FALSE(switcher.isOpen());
    switcher.hotkeyPressed(false);
    switcher.resignedKey();
    EXPECT_FALSE(switcher.isOpen());
}

TEST_F(WindowSwitcherTest, PreciseScrollingStepsOneCardPerSixtyPoints) {
    switcher.hotkeyPressed(false);
    EXPECT_EQ(picked(), "Notes");
    // Negative distances move forward. −59 is one point short of a step and is remembered; the −2
    // that follows makes −61, which moves one card, from Notes to Letter.
    switcher.scrolled(Event{.type = EventType::scrollWheel, .scrollingDeltaX = -59, .hasPreciseScrollingDeltas = true,
                            .phase = EventPhase::began});
    EXPECT_EQ(picked(), "Notes");
    switcher.scrolled(Event{.type = EventType::scrollWheel, .scrollingDeltaX = -2, .hasPreciseScrollingDeltas = true,
                            .phase = EventPhase::changed});
    EXPECT_EQ(picked(), "Letter");
    switcher.scrolled(Event{.type = EventType::scrollWheel, .scrollingDeltaX = -130, .hasPreciseScrollingDeltas = true,
                            .phase = EventPhase::changed});
    EXPECT_EQ(picked(), "Letter") << "scrolling stops at the last card";
    switcher.scrolled(Event{.type = EventType::scrollWheel, .scrollingDeltaX = -600, .hasPreciseScrollingDeltas = true,
                            .momentumPhase = EventPhase::changed});
    // 130 holds two whole steps of 60, so the selection goes from Letter over Notes to Draft, and
    // the remaining 10 points move nothing.
    switcher.scrolled(Event{.type = EventType::scrollWheel, .scrollingDeltaX = 130, .hasPreciseScrollingDeltas = true,
                            .phase = EventPhase::began});
    EXPECT_EQ(picked(), "Draft") << "momentum is ignored; +130 moves two cards back";
}

TEST_F(WindowSwitcherTest, SpaceZoomsThePickedCardAndTheZoomPanelLeavesAQuarterSecondAfterZoomingOut) {
    switcher.hotkeyPressed(false);
    EXPECT_EQ(type(49), std::nullopt);
    EXPECT_FALSE(switcher.model.isZoomed()) << "no picture yet: no zoom";

    const std::string id = switcher.model.picked()->id();
    // Pictures are looked up by card id, and only Notes gets one here. Letter still has none,
    // which the moves below rely on. The pixel array holds 560 × 350 entries to match the stated
    // size.
    pictures.images.set({{id, std::make_shared<const Image>(Image{.width = 560, .height = 350, .argb = std::vector<std::uint32_t>(560 * 350)})}});
    EXPECT_EQ(type(49), std::nullopt);
    ASSERT_TRUE(switcher.model.isZoomed());
    EXPECT_TRUE(windows->zoomShown);
    EXPECT_EQ(windows->zoomFrame, (Rect{{0, 0}, {1440, 900}}));
    // An 800 × 600 window shown at the small picture's shape (560 × 350: 800 × 500), fitted in three
    // quarters of the 1440 × 875 area: 0.75 × 875 − 68 = 588.25 high at most.
    EXPECT_EQ(switcher.model.zoomTarget().size, (Size{800 + 28, 500 + 68}));
    // The zoom starts from the picked card's place, measured down from the screen's top left. The
    // panel's top edge is 287 + 301 = 588 from the bottom, so y is 900 − 588 + 60 = 372. Across,
    // the second card is at 242 + 312 + 16 = 570.
    EXPECT_EQ(switcher.model.zoomOrigin(), (Rect{{242 + 312 + 16, 900 - 588 + 60}, {300, 225}}));

    EXPECT_EQ(type(49, 0, true), std::nullopt);
    EXPECT_TRUE(switcher.model.isZoomed()) << "a held Space does not flicker";
    switcher.move(1, 0, true);
    EXPECT_FALSE(switcher.model.isZoomed()) << "the next card has no picture yet";
    switcher.move(-1, 0, true);
    // The zoom ended with the move to Letter. Zooming again 0.1 seconds later has to call off the
    // pending hiding, or the panel would vanish during the 0.3 seconds that follow.
    loop.advance(0.1);
    type(49);
    EXPECT_TRUE(switcher.model.isZoomed()) << "zoomed again within the quarter second";
    loop.advance(0.3);
    EXPECT_TRUE(windows->zoomShown);
    EXPECT_EQ(type(53), std::nullopt);
    EXPECT_FALSE(switcher.model.isZoomed());
    EXPECT_TRUE(switcher.isOpen()) << "Escape first leaves the zoom";
    // 0.2 seconds are short of the quarter second; 0.2 + 0.06 = 0.26 are past it.
    loop.advance(0.2);
    EXPECT_TRUE(windows->zoomShown);
    loop.advance(0.06);
    EXPECT_FALSE(windows->zoomShown);

    type(49);
    // With false the click only leaves the zoom, so the grid is still there for the next Space;
    // with true it switches to the zoomed window.
    switcher.zoomClicked(false);
    EXPECT_FALSE(switcher.model.isZoomed());
    type(49);
    switcher.zoomClicked(true);
    EXPECT_FALSE(switcher.isOpen());
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), numberOf("Notes"));
}

TEST_F(WindowSwitcherTest, TrackpadSwipesDriveTheSwitcherThroughTheirHook) {
    SwitcherTouch touch;
    // After this call the hooks in touch act on this switcher. touch is a local, so it is gone
    // before the switcher that its hooks use.
    switcher.drive(touch);
    EXPECT_FALSE(touch.switcher.isOpen());
    touch.switcher.open();
    EXPECT_TRUE(touch.switcher.isOpen());
    EXPECT_EQ(switcher.presses(), 0) << "no press is counted, so lifting the fingers leaves it open";
    touch.switcher.move(5);
    EXPECT_EQ(picked(), "Letter") << "swipes stop at the last card";
    touch.switcher.confirm();
    EXPECT_FALSE(switcher.isOpen());
    loop.runUntilIdle();
    EXPECT_EQ(frontWindow(), numberOf("Letter"));
}

// screen needs only rectangles, so there is no fixture here. The second window runs from x = 1300
// to 2100: it begins on the first screen, but its centre at 1700 lies past 1440. The third has its
// centre at (200, 1000), below the first screen's 900 points and left of the second screen.
TEST(WindowSwitcherScreens, TheScreenHoldingAWindowsCentre) {
    const std::vector<Rect> screens{{{0, 0}, {1440, 900}}, {{1440, 0}, {1920, 1080}}};
    struct Case {
        const char* what;
        Rect window;
        std::vector<Rect> among;
        std::optional<std::size_t> index;
    };
    const Case cases[] = {
        {"on the first screen", {{100, 100}, {800, 600}}, screens, 0},
        {"centre on the second screen", {{1300, 100}, {800, 600}}, screens, 1},
        // The window list's y runs down from the first screen's top: a centre 1000 down is off both.
        {"below every screen", {{100, 900}, {200, 200}}, screens, std::nullopt},
        {"no screens", {{0, 0}, {10, 10}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowSwitcher::screen(c.window, c.among), c.index);
    }
}

}  // namespace
}  // namespace norvale
