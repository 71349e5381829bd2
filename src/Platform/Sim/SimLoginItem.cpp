/*
 * Holds a login item's status in memory, with switches that decide how registering ends. Each
 * method takes the mutex, so status and switches may be used from several threads.
 */
#include "Platform/Sim/SimLoginItem.h"

namespace norvale::sim {

LoginItemStatus SimLoginItem::status() const {
    std::lock_guard lock(mutex);
    return current;
}

std::expected<void, LoginItemError> SimLoginItem::registerMainApp() {
    std::lock_guard lock(mutex);
    // A failure leaves the status as it was.
    if (failure) return std::unexpected(*failure);
    // An item already enabled stays enabled, even when approval is now needed.
    if (current != LoginItemStatus::enabled)
        current = needsApproval ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
    return {};
}

std::expected<void, LoginItemError> SimLoginItem::unregisterMainApp() {
    std::lock_guard lock(mutex);
    if (failure) return std::unexpected(*failure);
    current = LoginItemStatus::notRegistered;
    return {};
}

void SimLoginItem::setFailure(std::optional<LoginItemError> error) {
    std::lock_guard lock(mutex);
    failure = std::move(error);
}

void SimLoginItem::setNeedsApproval(bool needs) {
    std::lock_guard lock(mutex);
    needsApproval = needs;
}

void SimLoginItem::setStatus(LoginItemStatus status) {
    std::lock_guard lock(mutex);
    current = status;
}

}  // namespace norvale::sim
