/*
 * Decides what a press or release of the panel shortcut does purely from the values passed in:
 * `watched` gives the mask for `hold`, and `plain` is asked only for a press that `hold` does not
 * count.
 */
#include "Panel/PanelPressRules.h"

#include "Platform/Events.h"

namespace norvale {

namespace {
constexpr std::uint64_t kModifiers = modifier::shift | modifier::control | modifier::option | modifier::command;
}

std::uint64_t PanelPressRules::watched(std::optional<std::uint64_t> bindingModifiers) {
    return bindingModifiers ? (*bindingModifiers & kModifiers & ~modifier::shift) : 0;
}

// With command and option watched and only command held, `watched & ~held` leaves option, so the
// press is plain. Zero needs its own test: an empty mask lacks nothing and would pass as held.
PanelPressRules::Hold PanelPressRules::hold(std::uint64_t watched, std::uint64_t held, std::int64_t presses) {
    // Further held modifiers do not matter; a missing one ends the hold.
    if (watched == 0 || (watched & ~held) != 0) return Hold::none;
    return presses > 0 ? Hold::count : Hold::start;
}

PanelPressRules::Plain PanelPressRules::plain(bool burstRunning, std::optional<double> sinceLastPress,
                                              bool panelShown) {
    if (burstRunning) return Plain::goBack;
    if (sinceLastPress && *sinceLastPress < kDoubleTap) return Plain::goBack;
    if (panelShown) return Plain::hide;
    return Plain::showLater;
}

PanelPressRules::Release PanelPressRules::release(std::int64_t presses, std::int64_t selection) {
    if (presses < 2) return Release::nothing;
    return selection <= 0 ? Release::goBack : Release::confirm;
}

std::int64_t PanelPressRules::step(std::uint64_t held) { return (held & modifier::shift) ? -1 : 1; }

}  // namespace norvale
