#pragma once

// The shortcuts' targets in the running program: the program's pin store, panel controller, window
// switcher and window chain. Shortcuts fire only once the start-up has built the program.

#include "App/ProcessLaunchSteps.h"
#include "App/ShortcutTargets.h"

namespace norvale {

class ProcessShortcutTargets final : public ShortcutTargets {
public:
    explicit ProcessShortcutTargets(ProcessLaunchSteps& steps) : steps(steps) {}

    std::vector<Pin> pins() override;
    void openPin(const Pin& pin) override;
    void panelPressed() override;
    void panelBack() override;
    void panelForward() override;
    void hidePanel() override;
    bool switcherIsOpen() override;
    void endSwitcher() override;
    void switcherPressed(bool back) override;
    void cancelChainHoldWork() override;
    std::optional<std::uint16_t> chainHeldKey() override;
    void chainPress(int step, std::uint16_t key) override;
    void chainStopRepeat() override;

private:
    ProcessLaunchSteps& steps;
};

}  // namespace norvale
