#pragma once

// The one line of the window switcher's card menu: pin or unpin the card's window.

#include "Panel/PanelModel.h"

#include <cstddef>

namespace norvale {

class SwitcherPins {
public:
    SwitcherPins() = delete;

    // "Unpin" for a pinned window, always enabled; else "Pin", enabled while a slot is free. The
    // panel's pin key either way. Its run step is the caller's.
    static PanelModel::Action menuLine(bool pinned, std::size_t pinCount);
};

}  // namespace norvale
