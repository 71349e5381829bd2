#pragma once

#include "Platform/Screens.h"

namespace norvale::sim {

class SimDesktop;

// The screens and pointer of the simulated desktop.
class SimScreens final : public Screens {
public:
    explicit SimScreens(SimDesktop& desktop) : desktop(desktop) {}

    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override;
    bool reduceMotion() const override;

private:
    SimDesktop& desktop;
};

}  // namespace norvale::sim
