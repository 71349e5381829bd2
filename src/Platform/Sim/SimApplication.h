/*
 * Declares the Application for the simulated desktop; it stores nothing but a reference, so what
 * one instance sets another on the same desktop reads back.
 */
#pragma once

#include "Platform/Application.h"

namespace norvale::sim {

class SimDesktop;

// The program's application object on the simulated desktop.
class SimApplication final : public Application {
public:
    explicit SimApplication(SimDesktop& desktop) : desktop(desktop) {}

    void activate() override;
    void activateIgnoringOtherApps() override;
    void yieldActivation(int pid) override;
    bool isActive() const override;
    Subscription observeDidBecomeActive(std::function<void()> handler) override;
    Subscription observeDidResignActive(std::function<void()> handler) override;
    void setAppearance(std::optional<Appearance> appearance) override;
    std::optional<Appearance> appearance() const override;
    Appearance effectiveAppearance() const override;
    Subscription observeEffectiveAppearance(std::function<void()> handler) override;
    void terminate() override;

private:
    // Not owned, so the desktop has to outlive this object.
    SimDesktop& desktop;
};

}  // namespace norvale::sim
