#include "Platform/Sim/SimAccessibility.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

bool SimAccessibility::isProcessTrusted() const { return desktop.trusted(); }
bool SimAccessibility::isProcessTrustedWithPrompt(bool prompt) { return desktop.isProcessTrustedWithPrompt(prompt); }
AXElement SimAccessibility::applicationElement(int pid) const { return desktop.applicationElement(pid); }
AXError SimAccessibility::setMessagingTimeout(AXElement element, float seconds) {
    return desktop.setMessagingTimeout(element, seconds);
}
std::expected<AXValue, AXError> SimAccessibility::attribute(AXElement element, std::string_view name) {
    return desktop.attribute(element, name);
}
AXError SimAccessibility::setAttribute(AXElement element, std::string_view name, const AXValue& value) {
    return desktop.setAttribute(element, name, value);
}
AXError SimAccessibility::perform(AXElement element, std::string_view action) { return desktop.perform(element, action); }
std::expected<std::unique_ptr<Accessibility::Observer>, AXError> SimAccessibility::makeObserver(int pid,
                                                                                                ObserverCallback callback) {
    return desktop.makeObserver(pid, std::move(callback));
}

}  // namespace norvale::sim
