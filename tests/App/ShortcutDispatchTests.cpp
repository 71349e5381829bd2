/*
 * Feeds shortcut targets to ShortcutDispatch and compares the full list of calls it makes with the
 * expected one, so a missing, extra or misplaced call fails. RecordingTargets answers the
 * dispatch's questions from plain fields set beforehand and writes each action down as a line of
 * text. Presses go in through fired() and releases through released(). The key bindings reach the
 * dispatch through a function, so a test can change or remove one.
 */
#include "App/ShortcutDispatch.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Target = HotkeyCenter::Target;

// Writes down every call the dispatch makes, in order.
class RecordingTargets final : public ShortcutTargets {
public:
    std::vector<std::string> calls;
    std::size_t pinCount = 0;
    bool switcherOpen = false;
    // The key code chainHeldKey() reports; nullopt means that no chain key is held.
    std::optional<std::uint16_t> held;

    // URLs count from 1 like Target::pin, so pin(2) must open pin2, the second element. The ids
    // are random on each call, which is why the expected lines name pins by URL.
    std::vector<Pin> pins() override {
        std::vector<Pin> list;
        for (std::size_t i = 1; i <= pinCount; ++i) list.push_back(Pin{.id = Uuid::random(), .url = fmt::format("https://pin{}.example/", i)});
        return list;
    }
    void openPin(const Pin& pin) override { calls.push_back("open " + pin.url); }
    void panelPressed() override { calls.push_back("panel press"); }
    void panelBack() override { calls.push_back("panel back"); }
    void panelForward() override { calls.push_back("panel forward"); }
    void hidePanel() override { calls.push_back("panel hide"); }
    bool switcherIsOpen() override { return switcherOpen; }
    // Leaves switcherOpen as it was: the flag is the test's input, not a state that follows the
    // calls.
    void endSwitcher() override { calls.push_back("switcher end"); }
    void switcherPressed(bool back) override { calls.push_back(back ? "switcher press back" : "switcher press"); }
    void cancelChainHoldWork() override { calls.push_back("cancel hold work"); }
    std::optional<std::uint16_t> chainHeldKey() override { return held; }
    // The + in the format always writes the sign: a step of 1 gives "chain +1", a step of -1
    // "chain -1".
    void chainPress(int step, std::uint16_t key) override { calls.push_back(fmt::format("chain {:+} key {}", step, key)); }
    void chainStopRepeat() override { calls.push_back("chain stop repeat"); }
};

// Lives as long as the process, so a dispatch can be handed a reference to it.
const HotkeyCenter::Bindings kDefaults(HotkeyCenter::defaults.begin(), HotkeyCenter::defaults.end());

struct FiredCase {
    Target target;
    std::size_t pins;
    bool switcherOpen;
    std::vector<std::string> calls;
};

TEST(ShortcutDispatch, FiredTargetsRunTheirStepsInOrder) {
    const FiredCase cases[] = {
        {Target::pin(2), 3, false, {"cancel hold work", "open https://pin2.example/"}},
        {Target::pin(1), 1, true, {"cancel hold work", "switcher end", "open https://pin1.example/"}},
        // Option-3 with two pins: only the hold work goes; the open switcher stays.
        {Target::pin(3), 2, true, {"cancel hold work"}},
        {Target::pin(9), 0, false, {"cancel hold work"}},
        {Target::panel(), 0, false, {"cancel hold work", "panel press"}},
        // The switcher closes before the panel's press handling runs.
        {Target::panel(), 0, true, {"cancel hold work", "switcher end", "panel press"}},
        // Back and forward leave an open switcher as it is.
        {Target::back(), 0, true, {"cancel hold work", "panel back"}},
        {Target::forward(), 0, false, {"cancel hold work", "panel forward"}},
        // The switcher decides itself whether a press closes it.
        {Target::windows(), 0, true, {"cancel hold work", "switcher press"}},
        {Target::windowsBack(), 0, false, {"cancel hold work", "switcher press back"}},
        // The chain's own step cancels its hold work; the panel hides first.
        {Target::previousWindow(), 0, false, {"panel hide", "chain -1 key 123"}},
        {Target::nextWindow(), 0, true, {"switcher end", "panel hide", "chain +1 key 124"}},
    };
    for (const FiredCase& c : cases) {
        // A new recorder for each row, since calls only grows.
        RecordingTargets targets;
        targets.pinCount = c.pins;
        targets.switcherOpen = c.switcherOpen;
        // The written return type matters: a deduced one would copy the whole map at each call
        // instead of returning a reference to it.
        ShortcutDispatch dispatch(targets, []() -> const HotkeyCenter::Bindings& { return kDefaults; });
        dispatch.fired(c.target);
        EXPECT_EQ(targets.calls, c.calls) << c.target.storageName();
    }
}

TEST(ShortcutDispatch, TheChainStepsWithTheKeyOfItsBindingOrTheArrowWithoutOne) {
    HotkeyCenter::Bindings bindings = kDefaults;
    bindings[Target::nextWindow()] = Hotkey{37, 0xC0000};  // Control-Option-L
    // Without a binding there is no key to read, so the step falls back to the arrow's code, 123.
    bindings.erase(Target::previousWindow());
    RecordingTargets targets;
    ShortcutDispatch dispatch(targets, [&]() -> const HotkeyCenter::Bindings& { return bindings; });
    dispatch.fired(Target::nextWindow());
    dispatch.fired(Target::previousWindow());
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"panel hide", "chain +1 key 37", "panel hide", "chain -1 key 123"}));
}

// A release counts only if the target is a chain shortcut and the held key is the one it is bound
// to now. By default nextWindow has key 124, so a held 124 stops; after rebinding to 37 a held 124
// no longer matches and the repeat goes on.
TEST(ShortcutDispatch, ReleasingAChainShortcutStopsTheRepeatOnlyOfItsOwnKey) {
    struct Case {
        Target target;
        std::optional<std::uint16_t> held;
        bool rebound;  // nextWindow on Control-Option-L
        bool stops;
    };
    const Case cases[] = {
        {Target::nextWindow(), 124, false, true},
        {Target::previousWindow(), 123, false, true},
        {Target::previousWindow(), 124, false, false},
        {Target::nextWindow(), std::nullopt, false, false},
        {Target::nextWindow(), 37, true, true},
        {Target::nextWindow(), 124, true, false},
        // Releasing the panel or a pin shortcut does nothing at all.
        {Target::panel(), 124, false, false},
        {Target::pin(1), 123, false, false},
        {Target::windows(), 48, false, false},
    };
    for (const Case& c : cases) {
        HotkeyCenter::Bindings bindings = kDefaults;
        if (c.rebound) bindings[Target::nextWindow()] = Hotkey{37, 0xC0000};
        RecordingTargets targets;
        targets.held = c.held;
        ShortcutDispatch dispatch(targets, [&]() -> const HotkeyCenter::Bindings& { return bindings; });
        dispatch.released(c.target);
        // Comparing with an empty list also rules out other calls, such as cancelling the hold
        // work.
        EXPECT_EQ(targets.calls, c.stops ? std::vector<std::string>{"chain stop repeat"} : std::vector<std::string>{})
            << c.target.storageName();
    }
}

}  // namespace
}  // namespace norvale
