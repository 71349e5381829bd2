/*
 * Checks how the window chain steps through its stops, raises windows, repeats a held key and
 * shows or hides its strip. The first tests call static functions for the step, the modifiers and
 * the geometry with tables of numbers. The rest drive a chain on a simulated desktop: a key event
 * updates the desktop's state, the press goes to the chain, and the test moves the clock to reach
 * raises, repeats and fades. A fake panel logs what the chain asks of it, and its fades end only
 * when a test ends them, so steps can be placed in the middle of one.
 */
#include "Switcher/WindowChain.h"

#include "Model/AppWindow.h"
#include "Tab/BrowserWindow.h"
#include "Platform/DesktopFixture.h"
#include "Runtime/Log.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Ids = std::vector<std::string>;

// The tables below spell out the sums: control | option is 0xC0000 and option | shift is 0xA0000.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint16_t left = 123;
constexpr std::uint16_t right = 124;
constexpr std::uint16_t leftOptionKey = 58;

// With five stops and no current one, a step forward enters at 0 and a step back at 4. The same
// wrap takes 4 forward to 0 and 0 back to 4.
TEST(WindowChainStep, WrapsAtBothEndsAndStartsFromTheEndTheStepComesFrom) {
    struct Case {
        std::optional<std::size_t> current;
        int by;
        std::size_t expected;
    };
    const Case cases[] = {
        {std::nullopt, +1, 0}, {std::nullopt, -1, 4}, {4, +1, 0}, {0, -1, 4}, {2, +1, 3}, {2, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowChain::stepped(c.current, c.by, 5), c.expected)
            << (c.current ? std::to_string(*c.current) : "none") << " by " << c.by;
    }
}

// The hold and the repeat differ when a binding is absent. An unbound direction still repeats with
// Control-Option, 0xC0000, but with neither direction bound there is no hold at all. A binding
// that exists without modifiers is not replaced by that fallback: its repeat needs 0.
TEST(WindowChainKeys, TheHoldAndTheRepeatTakeTheirModifiersFromTheBindings) {
    using Target = HotkeyCenter::Target;
    const HotkeyCenter::Bindings defaults = {{Target::previousWindow(), {123, control | option}},
                                             {Target::nextWindow(), {124, control | option}}};
    const HotkeyCenter::Bindings previousOnly = {{Target::previousWindow(), {37, option | shift}}};
    const HotkeyCenter::Bindings bare = {{Target::nextWindow(), {122, 0}}};
    // A stored binding may carry bits beyond the four modifiers; only those four are ever read back as held.
    const HotkeyCenter::Bindings extraBits = {{Target::nextWindow(), {124, control | option | 0x800000}}};
    struct Case {
        const char* what;
        HotkeyCenter::Bindings bindings;
        std::uint64_t hold;
        std::uint64_t previous;
        std::uint64_t next;
    };
    const Case cases[] = {
        {"the defaults", defaults, 0xC0000, 0xC0000, 0xC0000},
        {"only previous bound: its modifiers; next repeats with Control-Option", previousOnly, 0xA0000, 0xA0000,
         0xC0000},
        {"neither bound", {}, 0, 0xC0000, 0xC0000},
        {"bound without modifiers: no hold", bare, 0, 0xC0000, 0},
        {"bits beyond the four", extraBits, 0xC0000, 0xC0000, 0xC0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowChain::holdModifiers(c.bindings), c.hold);
        EXPECT_EQ(WindowChain::repeatModifiers(c.bindings, -1), c.previous);
        EXPECT_EQ(WindowChain::repeatModifiers(c.bindings, +1), c.next);
    }
}

// The icon side is floor((width - 176 - 6 * (n - 1)) / n - 8), kept between 16 and 28, with n the
// stops shown, from 1 to 9. The strip is then n * (icon + 8) + 6 * (n - 1) + 16 wide and icon + 24
// high, centred, 56 points above the area's bottom.
TEST(WindowChainIndicatorGeometry, IconsOf16To28PointsInAStripLowInTheMiddleOfTheArea) {
    struct Case {
        const char* what;
        Rect area;
        std::size_t count;
        double icon;
        Rect frame;
    };
    // Nine stops in 400 points give (400 - 176 - 48) / 9 - 8 = 11.6, which is raised to 16. The
    // strip is 9 * 24 + 48 + 16 = 280 wide, and its left edge is (400 - 280) / 2 = 60.
    const Case cases[] = {
        {"one stop", {{0, 0}, {1440, 900}}, 1, 28, {{694, 56}, {52, 52}}},
        {"no stop counts as one", {{0, 0}, {1440, 900}}, 0, 28, {{694, 56}, {52, 52}}},
        {"nine stops", {{0, 0}, {1440, 900}}, 9, 28, {{526, 56}, {388, 52}}},
        {"twelve stops show nine", {{0, 0}, {1440, 900}}, 12, 28, {{526, 56}, {388, 52}}},
        {"nine stops in 400 points: raised to 16", {{0, 0}, {400, 900}}, 9, 16, {{60, 56}, {280, 40}}},
        {"two stops in 300 points", {{0, 0}, {300, 600}}, 2, 28, {{103, 56}, {94, 52}}},
        {"an area off the origin", {{1000, 25}, {1000, 800}}, 3, 28, {{1432, 81}, {136, 52}}},
        // floor((287 - 176 - 12) / 3 - 8) = 25; the left edge 143.5 - 63.5.
        {"three stops in 287 points", {{0, 0}, {287, 600}}, 3, 25, {{80, 56}, {127, 49}}},
        // Halves round away from zero: 720.5 - 26 = 694.5, and on a screen left of the primary -746.5.
        {"a half point to the right", {{0, 0}, {1441, 900}}, 1, 28, {{695, 56}, {52, 52}}},
        {"a half point to the left", {{-1441, 0}, {1441, 900}}, 1, 28, {{-747, 56}, {52, 52}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowChain::iconSize(c.area.size.width, c.count), c.icon);
        EXPECT_EQ(WindowChain::indicatorFrame(c.area, c.count), c.frame);
    }
}

// The result is the visible frame, not the full one: screen one gives 70 to 875 of its 900 points.
// The index must lie within the list, so 2 with two screens falls back just as no index does.
TEST(WindowChainIndicatorGeometry, TheAreaIsTheStopsDisplayElseTheFallbackScreenElse1440By900) {
    const Screen one{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 70}, {1440, 805}}};
    const Screen two{.frame = {{1440, 0}, {1920, 1080}}, .visibleFrame = {{1440, 0}, {1920, 1055}}};
    EXPECT_EQ(WindowChain::indicatorArea({one, two}, 1, one), two.visibleFrame);
    EXPECT_EQ(WindowChain::indicatorArea({one, two}, 2, one), one.visibleFrame) << "past the screens";
    EXPECT_EQ(WindowChain::indicatorArea({one, two}, std::nullopt, two), two.visibleFrame);
    EXPECT_EQ(WindowChain::indicatorArea({}, std::nullopt, std::nullopt), (Rect{{0, 0}, {1440, 900}}));
}

// An indicator panel that writes down what it was told; its fades end when the test says so.
struct FakeIndicator final : ChainIndicatorPanel {
    Rect frame() const override { return shape; }
    // The word "quiet" marks a frame set without a redraw, which the tests expect where an
    // entrance follows.
    void setFrame(const Rect& frame, bool redraw) override {
        shape = frame;
        note(fmt::format("frame {},{} {}x{}{}", frame.origin.x, frame.origin.y, frame.size.width, frame.size.height,
                         redraw ? "" : " quiet"));
    }
    bool isVisible() const override { return visible; }
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override {
        opacity = alpha;
        note(fmt::format("alpha {}", alpha));
    }
    void orderFrontRegardless() override {
        visible = true;
        note("front");
    }
    void orderOut() override {
        visible = false;
        note("out");
    }
    // The fake jumps straight to the end of the entrance, so the alpha already reads 1 when the
    // call returns.
    void enter(const Rect& frame, double seconds) override {
        shape = frame;
        opacity = 1;
        note(fmt::format("enter {},{} {}", frame.origin.x, frame.origin.y, seconds));
    }
    // Only keeps the completion. The panel stays visible at its old alpha until endFade, which
    // leaves a test room to act during the fade.
    void fadeOut(double seconds, Completion done) override {
        fadeDone = std::move(done);
        note(fmt::format("fade {}", seconds));
    }
    // The fade's end: the animation brought the alpha to 0.
    void endFade() {
        opacity = 0;
        // The exchange empties the field before the call, so a completion that starts another fade
        // can store its own without losing it, and ending twice runs it once.
        if (auto done = std::exchange(fadeDone, nullptr)) done();
    }
    void note(std::string line) { calls.push_back(std::move(line)); }
    // Hands over the log and empties it, so the next check sees only the calls made since this
    // one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    Rect shape;
    bool visible = false;
    double opacity = 1;
    // The completion of the last fade asked for. Showing the strip again doesn't clear it, so a
    // test can deliver the end of a fade that has been overtaken.
    Completion fadeDone;
    std::vector<std::string> calls;
};

// Three windows of three apps on a 1440 × 900 display, "Mail" in front. The chain reads the simulated
// window server and workspace through its own defaults; the rows stand in for the switcher's list.
class WindowChainStepping : public sim::DesktopFixture {
protected:
    // By the time this body runs, the member initializers have already made the three windows.
    // Activating Mail's app matches the window order, where Mail was raised last.
    WindowChainStepping()
        : chain(WindowChain::Lookups::none()) {
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 900}}}});
        desktop().setKeyRepeat(0.5, 0.1);
        desktop().activate(pidOf(mail));

        chain.rows = [this] { return rows; };
        chain.bindings = [] {
            using Target = HotkeyCenter::Target;
            return HotkeyCenter::Bindings{{Target::previousWindow(), {left, control | option}},
                                          {Target::nextWindow(), {right, control | option}}};
        };
        chain.mayShow = [this] { return mayShow; };
        // This closure is no coroutine itself. It passes the test pointer and the item by value to
        // a static one, whose frame keeps both across the sleep.
        chain.raise = [this](Item item) { return raiseTaking(this, std::move(item)); };
        chain.makePanel = [this](WindowChain&) {
            auto made = std::make_unique<FakeIndicator>();
            // The chain owns the panel; this pointer only watches it. It stays null until the
            // first show, which is how tests tell that nothing was shown.
            panel = made.get();
            return made;
        };
        LogStore::shared().clear();
    }

    ~WindowChainStepping() override {
        // The raises under way end while the chain is still there.
        chain.stopRepeat();
        loop.advance(5);
        LogStore::shared().clear();
    }

    // Each call adds a new app with one window and raises it, so the last window made ends up in
    // front.
    Item window(const std::string& bundleID, const std::string& name, Rect frame) {
        int pid = desktop().addApp({.bundleIdentifier = bundleID, .name = name});
        std::uint32_t number = desktop().addWindow({.pid = pid, .frame = frame, .title = name});
        desktop().raiseWindow(number);
        Item row{AppWindow{.pid = pid, .bundleID = bundleID, .appName = name, .title = name, .windowID = number,
                           .frame = frame}};
        rows.push_back(row);
        return row;
    }

    // The raise as the desktop sees it: it takes its time, then the window is in front.
    static Task<void> raiseTaking(WindowChainStepping* test, Item item) {
        // Written down at the start of the raise, so the list counts raises begun, not raises
        // finished.
        test->raised.push_back(item.as<AppWindow>()->appName);
        co_await sleep(test->raiseTakes);
        test->bringForward(item);
    }
    // Both calls are needed: one brings the window to the top of the order, the other makes its
    // app the active one.
    void bringForward(const Item& item) {
        desktop().raiseWindow(*item.as<AppWindow>()->windowID);
        desktop().activate(pidOf(item));
    }
    static int pidOf(const Item& item) { return item.as<AppWindow>()->pid; }

    // The flags are the whole set of modifiers now down, not the change, so 0 lets go of all of
    // them.
    void hold(std::uint64_t flags) {
        desktop().postEvent(Event{.type = EventType::flagsChanged, .keyCode = leftOptionKey, .modifierFlags = flags});
    }
    // The shortcut's key and its release, as the user types them and the dispatch reports them.
    void pressKey(int step, std::uint16_t code) {
        desktop().postEvent(Event{.type = EventType::keyDown, .keyCode = code, .modifierFlags = control | option});
        chain.press(step, code);
    }
    void releaseKey(std::uint16_t code) {
        desktop().postEvent(Event{.type = EventType::keyUp, .keyCode = code, .modifierFlags = control | option});
        // Another key may have taken the repeat over by now, and letting go of the first one must
        // not stop it.
        if (chain.held() && chain.held()->code == code) chain.stopRepeat();
    }
    std::string currentName() const {
        if (!chain.current()) return "none";
        return chain.stops()[*chain.current()].item.as<AppWindow>()->appName;
    }
    std::vector<std::string> chainLines() const {
        std::vector<std::string> lines;
        for (const LogEntry& entry : LogStore::shared().entries(0)) {
            if (entry.category == "Chain") lines.push_back(entry.message);
        }
        return lines;
    }

    WindowChain chain;
    std::vector<Item> rows;
    // These initializers call window(), which appends to the rows, so they must stay below that
    // member. Their order sets the rising window numbers, and with them the stops: Notes, Finder,
    // Mail.
    Item notes = window("com.apple.Notes", "Notes", {{100, 100}, {600, 400}});
    Item files = window("com.apple.finder", "Finder", {{200, 150}, {600, 400}});
    Item mail = window("com.apple.mail", "Mail", {{300, 200}, {600, 400}});
    bool mayShow = true;
    double raiseTakes = 0.05;
    std::vector<std::string> raised;
    FakeIndicator* panel = nullptr;
};

TEST_F(WindowChainStepping, APressStepsFromTheFrontWindowRaisesItsWindowAndShowsTheStrip) {
    pressKey(+1, right);
    releaseKey(right);

    EXPECT_EQ(chain.order(), (Ids{notes.id(), files.id(), mail.id()})) << "seeded by window number";
    EXPECT_EQ(currentName(), "Notes") << "on from Mail, the last stop, round to the first";
    EXPECT_EQ(raised, (std::vector<std::string>{"Notes"}));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(chain.isShowing());
    EXPECT_EQ(chain.width(), 1440);
    // Three stops of 28 points: 120 wide, 136 with the padding, (1440 - 136) / 2 from the left.
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"frame 652,48 136x52 quiet", "alpha 0", "front",
                                                       "enter 652,56 0.15"}));
}

// The presses come at 0, 0.05 and 0.1 s, while Finder's raise runs until 0.5 s. Notes is overtaken
// before its turn, so Mail alone follows, and the last second shows that nothing else was queued.
TEST_F(WindowChainStepping, ABurstOfPressesDuringASlowRaiseRaisesOnlyTheLatest) {
    raiseTakes = 0.5;
    for (int press = 0; press < 3; ++press) {
        pressKey(-1, left);
        releaseKey(left);
        loop.advance(0.05);
    }
    EXPECT_EQ(currentName(), "Mail") << "back from Mail three times: Finder, Notes, round to Mail";
    EXPECT_EQ(raised, (std::vector<std::string>{"Finder"})) << "the first raise is still under way";

    loop.advance(0.5);
    EXPECT_EQ(raised, (std::vector<std::string>{"Finder", "Mail"}))
        << "after the raise only the third press's window goes up";
    loop.advance(1);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(WindowChainStepping, PressesWithinTheBurstStepTheSameStopsAndALaterPressScopesAfresh) {
    raiseTakes = 0.7;
    pressKey(+1, right);
    releaseKey(right);
    loop.advance(0.5);
    EXPECT_EQ(currentName(), "Notes");
    // Mail is still in front, Notes on its way up: within the burst the chain steps on from its own place.
    pressKey(+1, right);
    releaseKey(right);
    EXPECT_EQ(currentName(), "Finder");

    // 1 s after the last step the stops are worked out afresh, from the front window.
    loop.advance(1);
    // The chain's own place is Finder, from where a step would reach Mail. Putting Notes in front
    // makes the two ways give different answers. The earlier raises are over by now, at 0.7 and
    // 1.4 s, so neither undoes this.
    bringForward(notes);
    pressKey(+1, right);
    releaseKey(right);
    EXPECT_EQ(currentName(), "Finder") << "on from Notes, the front window";
}

TEST_F(WindowChainStepping, ASlowRaiseIsLoggedWithTheAppsNameAndItsMilliseconds) {
    raiseTakes = 0.2;
    pressKey(+1, right);
    releaseKey(right);
    loop.advance(0.3);
    EXPECT_EQ(chainLines(), (std::vector<std::string>{"Raising a window of Notes took 200 ms"}));

    LogStore::shared().clear();
    raiseTakes = 0.1;
    pressKey(+1, right);
    releaseKey(right);
    loop.advance(0.3);
    EXPECT_TRUE(chainLines().empty()) << "a raise of 0.1 s is not slow";
}

// The fade starts 0.8 s after the last step: nothing at 0.79, the fade at 0.81. The stops are kept
// while it runs, so a step can still pick them up, and are dropped only when it ends.
TEST_F(WindowChainStepping, TheStripFadesAfterTheBurstAndTheStopsGoWithIt) {
    pressKey(+1, right);
    releaseKey(right);
    panel->take();

    loop.advance(0.79);
    EXPECT_TRUE(panel->take().empty());
    loop.advance(0.02);
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"fade 0.2"}));
    EXPECT_TRUE(chain.isShowing()) << "until the fade ends";

    panel->endFade();
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"out"}));
    EXPECT_FALSE(chain.isShowing());
    EXPECT_TRUE(chain.stops().empty());
    EXPECT_EQ(chain.current(), std::nullopt);
}

TEST_F(WindowChainStepping, AStepDuringTheFadeBringsTheStripBackAndTheFadesEndLeavesIt) {
    pressKey(+1, right);
    releaseKey(right);
    loop.advance(0.81);
    panel->opacity = 0.5;  // half way out
    panel->take();

    pressKey(+1, right);
    releaseKey(right);
    EXPECT_EQ(currentName(), "Finder") << "on from Notes, raised by the first step";
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"frame 652,48 136x52 quiet", "alpha 0", "front",
                                                       "enter 652,56 0.15"}));
    // This delivers the end of the fade that the step overtook. Were it acted on, it would order
    // out a strip that has just come back.
    panel->endFade();
    EXPECT_TRUE(panel->take().empty()) << "the strip stays";
    EXPECT_TRUE(chain.isShowing());
    EXPECT_EQ(chain.stops().size(), 3u);
}

TEST_F(WindowChainStepping, AHoldThatShowsTheStripDuringTheFadeKeepsIt) {
    chain.watchModifiers();
    pressKey(+1, right);
    releaseKey(right);
    // The key events carried Control-Option, so all modifiers are let go here to make the later
    // hold a new one.
    hold(0);
    loop.advance(0.81);
    panel->opacity = 0.5;
    hold(control | option);
    loop.advance(0.26);
    EXPECT_EQ(currentName(), "Notes") << "the front window, raised by the step";
    panel->endFade();
    EXPECT_TRUE(chain.isShowing()) << "held: the strip stays until a modifier is let go";
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(chain.stops().size(), 3u);
}

// Without motion the chain sets the final frame with a redraw and full alpha, and asks for no
// entrance.
TEST_F(WindowChainStepping, WithReducedMotionTheStripIsInPlaceAtOnce) {
    desktop().setReduceMotion(true);
    pressKey(+1, right);
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"frame 652,56 136x52", "alpha 1", "front"}));
}

// With a delay of 0.5 s and an interval of 0.1 s, the repeats fall at 0.5 and 0.6 s. The checks
// stand at 0.49, 0.51 and 0.61 s, just beside each tick.
TEST_F(WindowChainStepping, AHeldKeyRepeatsAfterTheSystemsDelayThenAtItsInterval) {
    pressKey(+1, right);
    EXPECT_EQ(chain.held(), (WindowChain::Held{right, +1}));
    loop.advance(0.49);
    EXPECT_EQ(currentName(), "Notes");
    loop.advance(0.02);
    EXPECT_EQ(currentName(), "Finder") << "the first repeat after the delay";
    loop.advance(0.1);
    EXPECT_EQ(currentName(), "Mail") << "the next after the interval";

    // The pressed event again for the key that repeats changes nothing.
    chain.press(+1, right);
    EXPECT_EQ(currentName(), "Mail");

    releaseKey(right);
    EXPECT_EQ(chain.held(), std::nullopt);
    loop.advance(0.5);
    EXPECT_EQ(currentName(), "Mail");
}

// The right key is never released here, yet only the newer left key repeats: from Mail, its tick
// at 0.5 s goes back to Finder.
TEST_F(WindowChainStepping, TheOtherKeyStepsOnceAndTakesTheRepeatOver) {
    pressKey(+1, right);
    pressKey(-1, left);
    EXPECT_EQ(currentName(), "Mail") << "forward to Notes, back to Mail";
    EXPECT_EQ(chain.held(), (WindowChain::Held{left, -1}));
    loop.advance(0.51);
    EXPECT_EQ(currentName(), "Finder") << "the left key repeats";
}

TEST_F(WindowChainStepping, ARepeatStopsWhenATickFindsTheKeyUpOrAModifierMissing) {
    pressKey(+1, right);
    // The key goes up without the dispatch hearing of it.
    desktop().postEvent(Event{.type = EventType::keyUp, .keyCode = right, .modifierFlags = control | option});
    loop.advance(0.51);
    EXPECT_EQ(currentName(), "Notes");
    EXPECT_EQ(chain.held(), std::nullopt);

    // Lets the first burst pass, so the second half starts with a fresh press and repeat.
    loop.advance(1);
    pressKey(+1, right);
    hold(control);
    loop.advance(0.51);
    EXPECT_EQ(chain.held(), std::nullopt) << "Option was let go";
}

TEST_F(WindowChainStepping, HoldingTheChainsModifiersShowsTheStripAtTheFrontWindowUntilOneIsLetGo) {
    chain.watchModifiers();
    hold(control);
    hold(control | option);
    // The strip shows 0.25 s after both modifiers are down, so the checks stand at 0.24 and 0.26
    // s.
    loop.advance(0.24);
    EXPECT_EQ(panel, nullptr);
    loop.advance(0.02);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(chain.isShowing());
    EXPECT_EQ(currentName(), "Mail");
    EXPECT_TRUE(raised.empty()) << "a hold raises nothing";

    // Held: no fade, and the presses step through exactly the stops shown.
    loop.advance(2);
    EXPECT_TRUE(chain.isShowing());
    pressKey(+1, right);
    releaseKey(right);
    EXPECT_EQ(currentName(), "Notes");
    loop.advance(2);
    EXPECT_TRUE(chain.isShowing());
    panel->take();

    hold(control);
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"out"})) << "at once, no fade";
    EXPECT_FALSE(chain.isShowing());
    EXPECT_TRUE(chain.stops().empty());
    EXPECT_EQ(chain.current(), std::nullopt);
}

TEST_F(WindowChainStepping, AHoldShowsNothingWhileThePanelOrTheSwitcherIsUp) {
    chain.watchModifiers();
    mayShow = false;
    hold(control | option);
    loop.advance(0.3);
    EXPECT_EQ(panel, nullptr);
    // The hold is tracked even when it may not show, so only the strip is withheld.
    EXPECT_TRUE(chain.isHeld());
}

TEST_F(WindowChainStepping, AnotherModifierOrAnyKeyOrClickWithinTheHoldCancelsTheShow) {
    chain.watchModifiers();
    struct Case {
        const char* what;
        Event event;
    };
    const Case cases[] = {
        {"Shift joins", Event{.type = EventType::flagsChanged, .keyCode = 56, .modifierFlags = control | option | shift}},
        {"a key", Event{.type = EventType::keyDown, .keyCode = 0, .modifierFlags = control | option}},
        {"a click", Event{.type = EventType::leftMouseDown, .modifierFlags = control | option}},
        {"a right click", Event{.type = EventType::rightMouseDown, .modifierFlags = control | option}},
        {"another button", Event{.type = EventType::otherMouseDown, .modifierFlags = control | option}},
    };
    // The event comes at 0.1 s and the check at 0.4 s, past the 0.25 s at which the strip would
    // show. Letting go at the end of each round gives the next one a new hold on the same chain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(control | option);
        loop.advance(0.1);
        desktop().postEvent(c.event);
        loop.advance(0.3);
        EXPECT_EQ(panel, nullptr);
        hold(0);
        EXPECT_FALSE(chain.isHeld());
    }
}

TEST_F(WindowChainStepping, AnotherWindowShortcutCancelsTheHoldsShowThroughItsWork) {
    chain.watchModifiers();
    hold(control | option);
    loop.advance(0.1);
    // Cancelling the pending work stops the show without any event, while the modifiers stay down.
    chain.holdWork.cancel();
    loop.advance(0.3);
    EXPECT_EQ(panel, nullptr);
}

TEST_F(WindowChainStepping, WithoutAPanelFactoryTheChainStepsAndRaisesAlone) {
    chain.makePanel = nullptr;
    pressKey(+1, right);
    releaseKey(right);
    EXPECT_EQ(raised, (std::vector<std::string>{"Notes"}));
    // With no panel there is no fade to wait for, so the stops go as soon as the 0.8 s are over.
    loop.advance(0.81);
    EXPECT_TRUE(chain.stops().empty()) << "the burst ends as it would with a strip";
}

TEST_F(WindowChainStepping, WithoutTheStopsDisplayTheStripGoesToTheScreenTheSwitcherWouldPick) {
    desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 900}}},
                          Screen{.frame = {{1440, 0}, {1920, 1080}}, .visibleFrame = {{1440, 0}, {1920, 1055}}}});
    // The front app's window is on the second screen; the chain can't tell which display holds it.
    Item far = window("com.example.far", "Far", {{1600, 200}, {600, 400}});
    desktop().activate(pidOf(far));
    // An empty list leaves the stop's display unknown. The press wraps from Far to Notes, whose
    // window lies on the first screen, so a width of 1920 must come from the fallback screen and
    // not from the stop.
    chain.displays = [] { return std::vector<Rect>{}; };

    pressKey(+1, right);
    releaseKey(right);
    ASSERT_TRUE(chain.isShowing());
    EXPECT_EQ(chain.width(), 1920);
}

// With no rows there is nothing to step to: the current stop stays empty and the panel factory is
// not called.
TEST_F(WindowChainStepping, NoStopsMeansAPressRaisesAndShowsNothing) {
    rows.clear();
    pressKey(+1, right);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(chain.current(), std::nullopt);
}

}  // namespace
}  // namespace norvale
