#pragma once

// What the global shortcuts reach: the pins, the search panel, the window switcher and the window chain,
// one call each, so that the dispatch can be checked against a recording stand-in.

#include "Model/Pin.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace norvale {

class ShortcutTargets {
public:
    virtual ~ShortcutTargets() = default;

    // The pin list, in slot order, and bringing one pin's tab or window forward.
    virtual std::vector<Pin> pins() = 0;
    virtual void openPin(const Pin& pin) = 0;

    // The search panel.
    virtual void panelPressed() = 0;
    virtual void panelBack() = 0;
    virtual void panelForward() = 0;
    virtual void hidePanel() = 0;

    // The window switcher.
    virtual bool switcherIsOpen() = 0;
    virtual void endSwitcher() = 0;
    virtual void switcherPressed(bool back) = 0;

    // The window chain: its pending indicator is cancelled and forgotten; the key it auto-repeats.
    virtual void cancelChainHoldWork() = 0;
    virtual std::optional<std::uint16_t> chainHeldKey() = 0;
    virtual void chainPress(int step, std::uint16_t key) = 0;
    virtual void chainStopRepeat() = 0;
};

}  // namespace norvale
