/*
 * Builds the menu line from the window's pin state and the number of pins, changing neither.
 */
#include "Switcher/SwitcherPins.h"

#include "Model/PinStore.h"
#include "Panel/PanelKeys.h"
#include "Runtime/Localized.h"

namespace norvale {

PanelModel::Action SwitcherPins::menuLine(bool pinned, std::size_t pinCount) {
    // A pinned window skips the slot count, so it can be unpinned when all slots are taken.
    return PanelModel::Action{
        .id = "pin",
        .title = pinned ? tr("Unpin", "Window switcher: the card menu's line that removes the window's pin")
                        : tr("Pin", "Window switcher: the card menu's line that pins the window"),
        .keys = PanelKeys::caps(PanelKeys::Command::togglePin),
        .enabled = pinned || pinCount < PinStore::kSlots,
        .group = 0,
    };
}

}  // namespace norvale
