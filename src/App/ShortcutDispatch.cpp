/*
 * Turns a shortcut into a fixed run of calls on the targets, with no state of its own beyond the
 * two links given at construction. The bindings are asked for anew whenever a chain key is needed,
 * and press and release work that key out with the same function, which is how a release
 * recognises the repeat its press began.
 */
#include "App/ShortcutDispatch.h"

namespace norvale {

namespace {
constexpr std::uint16_t kLeftArrow = 123;
constexpr std::uint16_t kRightArrow = 124;
}  // namespace

// A binding with key code 40 gives 40; without a binding, previousWindow gives 123. Whatever else
// arrives unbound gets 124, so callers pass only the two chain kinds.
std::uint16_t ShortcutDispatch::chainKey(Target target, const HotkeyCenter::Bindings& bindings) {
    if (auto found = bindings.find(target); found != bindings.end()) return found->second.keyCode;
    return target.kind == Target::Kind::previousWindow ? kLeftArrow : kRightArrow;
}

void ShortcutDispatch::endSwitcherIfOpen() {
    if (targets.switcherIsOpen()) targets.endSwitcher();
}

void ShortcutDispatch::fired(Target target) {
    using Kind = Target::Kind;
    switch (target.kind) {
    case Kind::pin: {
        targets.cancelChainHoldWork();
        // The list is held as a local copy, so the pin passed on below stays valid even if opening
        // it changes the store.
        const auto pins = targets.pins();
        // Slots count from 1: with three pins, slot 3 opens index 2, while 0 and 4 return with the
        // switcher untouched. Testing the lower bound first keeps a negative slot away from the
        // unsigned cast.
        if (target.slot < 1 || static_cast<std::size_t>(target.slot) > pins.size()) return;
        endSwitcherIfOpen();
        targets.openPin(pins[static_cast<std::size_t>(target.slot) - 1]);
        return;
    }
    case Kind::panel:
        targets.cancelChainHoldWork();
        endSwitcherIfOpen();
        targets.panelPressed();
        return;
    case Kind::back:
        targets.cancelChainHoldWork();
        targets.panelBack();
        return;
    case Kind::forward:
        targets.cancelChainHoldWork();
        targets.panelForward();
        return;
    case Kind::windows:
    case Kind::windowsBack:
        targets.cancelChainHoldWork();
        targets.switcherPressed(target.kind == Kind::windowsBack);
        return;
    case Kind::previousWindow:
    case Kind::nextWindow:
        endSwitcherIfOpen();
        targets.hidePanel();
        targets.chainPress(target.kind == Kind::previousWindow ? -1 : 1, chainKey(target, bindings()));
        return;
    }
}

void ShortcutDispatch::released(Target target) {
    if (target.kind != Target::Kind::previousWindow && target.kind != Target::Kind::nextWindow) return;
    const std::uint16_t key = chainKey(target, bindings());
    // An empty held key equals no code, so a release with nothing repeating does nothing, and
    // neither does one whose key differs from the repeating one.
    if (targets.chainHeldKey() == key) targets.chainStopRepeat();
}

}  // namespace norvale
