/*
 * Declares an Accessibility whose only member is a reference to the desktop, so all instances on
 * one desktop see the same apps, trust and registrations.
 */
#pragma once

#include "Platform/Accessibility.h"

namespace norvale::sim {

class SimDesktop;

// The accessibility tree of the simulated desktop.
class SimAccessibility final : public Accessibility {
public:
    explicit SimAccessibility(SimDesktop& desktop) : desktop(desktop) {}

    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt(bool prompt) override;
    AXElement applicationElement(int pid) const override;
    AXError setMessagingTimeout(AXElement element, float seconds) override;
    std::expected<AXValue, AXError> attribute(AXElement element, std::string_view name) override;
    AXError setAttribute(AXElement element, std::string_view name, const AXValue& value) override;
    AXError perform(AXElement element, std::string_view action) override;
    std::expected<std::unique_ptr<Observer>, AXError> makeObserver(int pid, ObserverCallback callback) override;

private:
    // Not owned: the desktop must outlive this object and also its observers, which are given the
    // same reference.
    SimDesktop& desktop;
};

}  // namespace norvale::sim
