#pragma once

// The program's own login item, as the service-management interface keeps it.

#include <expected>
#include <string>

namespace norvale {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

struct LoginItemError {
    int code = 0;
    std::string localizedDescription;
    bool operator==(const LoginItemError&) const = default;
};

class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    virtual std::expected<void, LoginItemError> registerMainApp() = 0;
    virtual std::expected<void, LoginItemError> unregisterMainApp() = 0;
};

}  // namespace norvale
