#pragma once

// A step's share of the permission tracker's once-a-second reading: on while the step is on screen,
// off when it leaves it or goes away, each on matched by exactly one off.

#include <QObject>

class QWidget;

namespace norvale {

class Permissions;

class PermissionWatch : public QObject {
public:
    // Follows `step` being shown and hidden.
    PermissionWatch(Permissions& permissions, QWidget* step);
    ~PermissionWatch() override { set(false); }

    bool isOn() const { return on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool on);

    Permissions& permissions;
    bool on = false;
};

}  // namespace norvale
