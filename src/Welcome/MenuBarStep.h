#pragma once

// The welcome's last step: where the program lives (a drawn menu bar with its icon), the Open at Login
// switch, and Done, which records the welcome as finished, so later launches no longer open it, and
// closes the welcome window.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;

namespace norvale {

class CardRow;
class DefaultsDomain;
class StepFooter;

class MenuBarStep : public QWidget {
    Q_OBJECT
public:
    // `rendering`: Done writes nothing, the view is only being drawn.
    MenuBarStep(std::function<void()> back, bool rendering, DefaultsDomain& defaults, QWidget* parent = nullptr);

    // Writes the finished flags and drops the saved step (unless rendering), then closes the window.
    void done();
    // Marks the welcome as finished in `defaults`.
    static void recordFinished(DefaultsDomain& defaults);

    bool opensAtLogin() const { return opens; }
    const std::optional<std::string>& loginError() const { return error; }
    QCheckBox* loginSwitch() const { return toggle; }
    CardRow* loginRow() const { return row; }
    StepFooter* footer() const { return foot; }

private:
    void switchChanged(bool on);
    std::string lineText() const;

    bool rendering;
    DefaultsDomain& defaults;
    bool opens;
    std::optional<std::string> error;
    QCheckBox* toggle;
    CardRow* row;
    StepFooter* foot;
};

}  // namespace norvale
