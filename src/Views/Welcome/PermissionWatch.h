#pragma once

// A step's share of the permission tracker's once-a-second reading: on while the step is on screen,
// off when it leaves it or goes away, each on matched by exactly one off.

namespace norvale {

class Permissions;

class PermissionWatch {
public:
    explicit PermissionWatch(Permissions& permissions) : permissions(permissions) {}
    PermissionWatch(const PermissionWatch&) = delete;
    PermissionWatch& operator=(const PermissionWatch&) = delete;
    ~PermissionWatch() { set(false); }

    void set(bool on);
    bool isOn() const { return on; }

private:
    Permissions& permissions;
    bool on = false;
};

}  // namespace norvale
