#pragma once

#include "Platform/HotKeys.h"

namespace norvale::sim {

class SimDesktop;

// Hot-key registration and keyboard layouts of the simulated desktop; presses come from
// `SimDesktop::pressHotKey`.
class SimHotKeys final : public HotKeys {
public:
    explicit SimHotKeys(SimDesktop& desktop) : desktop(desktop) {}

    OSStatus installEventHandler(Handler handler) override;
    std::expected<HotKeyRef, OSStatus> registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                                      EventHotKeyID id) override;
    OSStatus unregisterHotKey(HotKeyRef ref) override;
    std::optional<std::string> translateKey(std::uint16_t keyCode) const override;
    std::string currentLayoutName() const override;

private:
    SimDesktop& desktop;
};

}  // namespace norvale::sim
