#pragma once

// The welcome's fifth step introduces the window switcher: its shortcut as large key caps, a drawing of
// the switcher, and, while Screen Recording is not allowed, an optional button that asks for it, since
// the switcher's cards show window pictures only with it. It sets nothing itself.

#include "Welcome/PermissionWatch.h"
#include "Welcome/Redraw.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;

namespace norvale {

class HotkeyCenter;
class KeyRow;
class MiniSwitcher;
class Permissions;
class StepFrame;
class StepNote;

class WindowsStep : public QWidget {
    Q_OBJECT
public:
    WindowsStep(std::function<void()> back, std::function<void()> next, HotkeyCenter& hotkeys,
                Permissions& permissions, QWidget* parent = nullptr);

    // The key-cap texts of the window switcher's shortcut; empty without one.
    std::vector<std::string> keys() const;
    // The line under the title for those caps.
    static std::string line(const std::vector<std::string>& keys);
    static std::string noteText(bool pictures);

    StepFrame* frame() const { return stepFrame; }
    MiniSwitcher* switcher() const { return drawn; }
    StepNote* note() const { return stepNote; }
    // Shown only while Screen Recording is not allowed.
    QAbstractButton* allowButton() const { return allow; }
    int capCount() const;

private:
    void refresh();
    void requestScreenRecording();

    HotkeyCenter& hotkeys;
    Permissions& permissions;
    PermissionWatch watch;
    Redraw redraw;
    StepFrame* stepFrame;
    KeyRow* keyRow;
    MiniSwitcher* drawn;
    StepNote* stepNote;
    QAbstractButton* allow;
    std::vector<std::string> shownKeys;
};

}  // namespace norvale
