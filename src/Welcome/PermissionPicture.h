#pragma once

// A small copy of the Accessibility list of System Settings: the program's row, whose switch follows
// whether the permission is granted, and two other apps already switched on. Decoration only.

#include "ViewKit/Color.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace norvale {

class PermissionPicture : public QWidget {
    Q_OBJECT
public:
    struct Other {
        std::string symbol;
        Color tint;
        std::string name;
    };
    // What one mock switch shows.
    struct Switch {
        Color fill;
        bool knobTrailing = false;
        bool operator==(const Switch&) const = default;
    };

    static constexpr double cornerRadius = 14;
    static constexpr double headerHeight = 30;
    static constexpr double rowHeight = 38;

    explicit PermissionPicture(bool granted, QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool isGranted() const { return granted; }
    const std::vector<Other>& others() const { return apps; }

    // The switch of a row: `on` marks the program's own row, `highlighted` a switch turned on.
    static Switch mockSwitch(bool on, bool highlighted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintRow(QPainter& painter, double y, const std::optional<std::string>& symbol, const Color& tint,
                  const std::string& name, bool on, double highlight);

    bool granted;
    double knob;  // 0 (off) to 1 (on) for the program's switch, following `granted` with the spring
    std::vector<Other> apps;
};

}  // namespace norvale
