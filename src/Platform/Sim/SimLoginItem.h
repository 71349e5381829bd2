#pragma once

#include "Platform/LoginItem.h"

#include <mutex>
#include <optional>

namespace norvale::sim {

// The simulated service-management login item. Registering can be made to fail with an error, or to
// need the user's approval in System Settings first (the status then reads `requiresApproval`).
class SimLoginItem : public LoginItem {
public:
    LoginItemStatus status() const override;
    std::expected<void, LoginItemError> registerMainApp() override;
    std::expected<void, LoginItemError> unregisterMainApp() override;

    // Every register and unregister fails with `error` until cleared.
    void setFailure(std::optional<LoginItemError> error);
    void setNeedsApproval(bool needs);
    // The user approves (or removes) the item in System Settings.
    void setStatus(LoginItemStatus status);

private:
    mutable std::mutex mutex;
    LoginItemStatus current = LoginItemStatus::notRegistered;
    std::optional<LoginItemError> failure;
    bool needsApproval = false;
};

}  // namespace norvale::sim
